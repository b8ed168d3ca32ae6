/*
 * Generates a synthetic catalogue for benchmarks. Generate has CatalogCreator make an empty
 * catalogue and calls back into Fill, which writes users, extra thesaurus terms and the requested
 * number of records, with their linked rows, through a BulkWriter. All content is drawn from a
 * QRandomGenerator seeded with Options.Seed, so the same options reproduce the same data. Any
 * exception thrown while filling becomes a CatalogCreator::Stop with its message, and a server
 * catalogue is vacuumed and analysed afterwards over a separate connection.
 */
#include "CatalogGenerator.h"

#include "catalog/CatalogCreator.h"
#include "catalog/SearchIndex.h"

#include "BulkWriter.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/ServerLocation.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// The codes of a code list, in the form the rows store them.
std::vector<QByteArray> Codes(const QSqlDatabase& db, const QString& sql) {
    // Each value is read as text and stored as UTF-8, so numeric codes come back as their digits,
    // 3 as "3", which the term loop parses back; a failing query throws its driver message.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        throw std::runtime_error(query.lastError().text().toStdString());
    std::vector<QByteArray> codes;
    while (query.next())
        codes.push_back(query.value(0).toString().toUtf8());
    return codes;
}

// Record names join a topic, a region and a year, for example "Ortofoto Olomouckého kraje 2003".
const QStringList Topics = {
    "Vodní toky",        "Vodní plochy",          "Ortofoto",           "Digitální model reliéfu",
    "Adresní body",      "Silniční síť",          "Železniční tratě",   "Lesní porosty",
    "Chráněná území",    "Katastrální mapa",      "Zastavěná území",    "Geologická mapa",
    "Půdní mapa",        "Hranice obcí",          "Cyklotrasy",         "Turistické cesty",
    "Povodňová území",   "Hlukové mapy",          "Kvalita ovzduší",    "Sčítání dopravy",
    "Veřejné osvětlení", "Kanalizační síť",       "Vodovodní řady",     "Územní plán",
    "Brownfieldy",       "Sídelní zeleň",         "Meliorace",          "Záplavová území",
    "Vrstevnice",        "Letecké snímky",        "Zemědělské pozemky", "Obyvatelstvo",
    "Školská zařízení",  "Zdravotnická zařízení", "Hasičské stanice",   "Dobývací prostory",
    "Skládky odpadů",    "Památkové zóny",        "Naučné stezky",      "Vinice"};

const QStringList Regions = {"Jihomoravského kraje",
                             "Olomouckého kraje",
                             "Plzeňského kraje",
                             "Libereckého kraje",
                             "Zlínského kraje",
                             "Kraje Vysočina",
                             "Středočeského kraje",
                             "Ústeckého kraje",
                             "Karlovarského kraje",
                             "Pardubického kraje",
                             "Královéhradeckého kraje",
                             "Moravskoslezského kraje",
                             "Jihočeského kraje",
                             "hlavního města Prahy",
                             "statutárního města Brna",
                             "města Ostravy",
                             "okresu Třebíč",
                             "povodí Dyje",
                             "povodí Moravy",
                             "CHKO Šumava",
                             "Krkonošského národního parku",
                             "ORP Žďár nad Sázavou"};

// Each description is one to three of these sentences joined by spaces.
const QStringList Sentences = {
    "Data vznikla vektorizací podkladových map a byla ověřena terénním šetřením.",
    "Obsahuje polohu a popisné údaje jednotlivých prvků včetně identifikátorů.",
    "Aktualizace probíhá podle hlášení správců a na základě nového leteckého snímkování.",
    "Sada slouží jako podklad pro územní plánování a rozhodování státní správy.",
    "Geometrie je vedena v souřadnicovém systému S-JTSK, výšky v Bpv.",
    "Údaje jsou poskytovány bezplatně s uvedením zdroje.",
    "Přesnost odpovídá měřítku podkladu, místy je zpřesněna geodetickým zaměřením.",
    "Zahrnuje i historický vývoj od roku 1990.",
    "Pro přístup je třeba uzavřít licenční smlouvu s poskytovatelem.",
    "Popisné údaje jsou provázány s registrem územní identifikace.",
    "Ke každému prvku je uveden datum poslední změny a zdroj údaje.",
    "Žluťoučký kůň úpěl ďábelské ódy: testovací věta s diakritikou."};

const QStringList TermWords = {"Hydrologie",
                               "Doprava",
                               "Životní prostředí",
                               "Zemědělství",
                               "Lesnictví",
                               "Geologie",
                               "Půdy",
                               "Katastr",
                               "Územní plánování",
                               "Obyvatelstvo",
                               "Energetika",
                               "Průmysl",
                               "Cestovní ruch",
                               "Kultura",
                               "Školství",
                               "Zdravotnictví",
                               "Bezpečnost",
                               "Ochrana přírody",
                               "Klimatologie",
                               "Krajinný pokryv",
                               "Nadmořská výška",
                               "Technická infrastruktura",
                               "Odpady",
                               "Těžba"};

const QStringList TermDetails = {"mapování", "monitoring", "evidence", "statistika", "plánování",
                                 "správa",   "ochrana",    "rozvoj",   "hodnocení",  "inventarizace"};

// Forty ASCII surnames, read with fromLatin1; UserName numbers them once they run out.
const char* const Surnames[] = {
    "novak",   "svoboda", "novotny", "dvorak",   "cerny",   "prochazka", "kucera",     "vesely",
    "horak",   "nemec",   "marek",   "pospisil", "pokorny", "hajek",     "kral",       "jelinek",
    "ruzicka", "benes",   "fiala",   "sedlacek", "dolezal", "zeman",     "kolar",      "navratil",
    "cermak",  "vanek",   "urban",   "blazek",   "kriz",    "kovar",     "kratochvil", "bartos",
    "vlcek",   "polak",   "musil",   "kopecky",  "simek",   "konecny",   "maly",       "holub"};

} // namespace

// Index 5 gives "prochazka" and index 45 gives "prochazka1". The suffix is the pass through the
// list and is left off on the first pass, so each index from 0 up gives a distinct name.
QString CatalogGenerator::UserName(qint32 index) {
    const qint32 count = qint32(std::size(Surnames));
    return QString::fromLatin1(Surnames[index % count]) +
           (index >= count ? QString::number(index / count) : QString());
}

namespace {

std::vector<QByteArray> Utf8(const QStringList& texts) {
    std::vector<QByteArray> encoded;
    for (const QString& text : texts)
        encoded.push_back(text.toUtf8());
    return encoded;
}

// Writes the records of the options into a catalogue being made.
void FillRecords(const QSqlDatabase& db, const CatalogGenerator::Options& options);

void Fill(const QSqlDatabase& db, const CatalogGenerator::Options& options) {
    // A file's search index is filled once after the load instead of by its
    // triggers row by row (the server's indexes are made again by the writer).
    const bool file = db.driverName() == QLatin1String("QSQLITE");
    if (file)
        SearchIndex::Drop(db);
    FillRecords(db, options);
    // A non-empty text from SearchIndex::Create is taken as a failure and thrown, which Generate
    // turns into a stop.
    if (file && !SearchIndex::Create(db).isEmpty())
        throw std::runtime_error("Vyhledávací index se nepodařilo vytvořit.");
}

void FillRecords(const QSqlDatabase& db, const CatalogGenerator::Options& options) {
    const std::unique_ptr<BulkWriter> writer = BulkWriter::On(db);
    // Every random choice below comes from this one seeded generator in a fixed order, so adding
    // or moving a draw changes all the data after it.
    QRandomGenerator random(options.Seed);
    // pick returns a reference into the list at a uniform index in [0, size).
    const auto pick = [&random](const auto& list) -> const auto& {
        return list[random.bounded(qint32(list.size()))];
    };

    // Users are inserted one by one before the bulk rows, and their IDs become the owners drawn
    // for the records.
    std::vector<qint64> users;
    for (qint32 i = 0; i < options.Users; ++i)
        users.push_back(CatalogCreator::InsertUser(db, CatalogGenerator::UserName(i)));

    // Classification thesaurus: the standard terms plus generated ones up to the wanted size.
    std::vector<qint64> terms;
    // Records are classified in thesaurus 3, and its existing terms count toward ThesaurusTerms.
    for (const QByteArray& code : Codes(db, QStringLiteral("SELECT ID_TERM FROM C_TERM WHERE THES_ID = 3")))
        terms.push_back(code.toLongLong());
    const int term = writer->Table("C_TERM", {"ID_TERM", "THES_ID", "POPIS"});
    // New terms take IDs from 1000 until the list reaches ThesaurusTerms, so none are made when
    // the standard terms already suffice. ID 1000 gives "Bezpečnost – monitoring 1000", since 1000
    // % 24 is 16 and 1000 / 24 % 10 is 1.
    for (qint64 id = 1000; qint32(terms.size()) < options.ThesaurusTerms; ++id) {
        const QString text = TermWords[id % TermWords.size()] + QStringLiteral(" – ") +
                             TermDetails[(id / TermWords.size()) % TermDetails.size()] +
                             QStringLiteral(" %1").arg(id);
        writer->Row(term).Int(id).Int(3).Text(text.toUtf8()).End();
        terms.push_back(id);
    }

    // Most code lists leave out code 0, while the frequency and accuracy lists are taken whole.
    const auto languages = Codes(db, QStringLiteral("SELECT K_JAZYK FROM C_JAZYK WHERE K_JAZYK <> '0'"));
    const auto charsets = Codes(db, QStringLiteral("SELECT K_ZNAK FROM C_ZNAKS WHERE K_ZNAK <> '0'"));
    const auto reasons = Codes(db, QStringLiteral("SELECT K_DUVOD FROM C_DUVOD WHERE K_DUVOD <> 0"));
    const auto uses = Codes(db, QStringLiteral("SELECT K_PODM FROM C_PODM WHERE K_PODM <> 0"));
    const auto formats = Codes(db, QStringLiteral("SELECT K_FORMAT FROM C_FORMATY WHERE K_FORMAT <> 0"));
    const auto schemas = Codes(db, QStringLiteral("SELECT K_PSCHEMA FROM C_PSCHEMA WHERE K_PSCHEMA <> 0"));
    const auto sources = Codes(db, QStringLiteral("SELECT K_PODKLAD FROM C_PODKLAD WHERE K_PODKLAD <> 0"));
    const auto planar = Codes(db, QStringLiteral("SELECT K_REF FROM C_REF WHERE K_REF <> 0"));
    const auto vertical = Codes(db, QStringLiteral("SELECT K_VREF FROM C_VREF WHERE K_VREF <> 0"));
    const auto frequencies = Codes(db, QStringLiteral("SELECT K_CET FROM C_CET"));
    const auto accuracies = Codes(db, QStringLiteral("SELECT K_PRESN_H FROM C_PRESNH"));

    // Each Row must give its values in exactly the declared column order. The record row below
    // gives 17, with the owner under UserID and the text "LUMISKOP" under ID_User.
    const int object =
        writer->Table("OBJECT_STANDARD", {"ID", "NAZEV", "NAZEV_EN", "NAZEV_ZKR", "VERZE", "POPIS", "DUVOD",
                                          "POZN", "LOK_UZEMI", "PLATN_OD", "DAT_AKTUAL", "POUZ_TXT",
                                          "CENA_TXT", "ID_User", "UserID", "K_JAZYK_M", "K_TYP_OBJ"});
    const int dataSet = writer->Table("DS", {"ID", "K_TYP_DS", "MERI_TXT", "MERITKO_OD", "MERITKO_DO",
                                             "PUVOD", "K_PRESNP_H", "K_AK_CETN", "UPLNOST", "POKRYTI", "MINX",
                                             "MINY", "MAXX", "MAXY", "DS_OBSAH", "NOSIC", "FORMAT"});
    const int classification = writer->Table("KLASIF", {"ID", "ID_TERM", "SUPER_TERM_ID", "K_TEZAUR"});
    const int language = writer->Table("JAZYK", {"ID", "K_JAZYK"});
    // JAZYK is declared twice with different second columns, so language rows and character set
    // rows share the table but not a table number.
    const int charset = writer->Table("JAZYK", {"ID", "K_ZNAKS"});
    const int reason = writer->Table("DUVOD", {"ID", "K_DUVOD"});
    const int use = writer->Table("POUZ", {"ID", "K_POUZ"});
    const int format = writer->Table("FORMAT", {"ID", "K_Format"});
    const int schema = writer->Table("PROSTOR_SCHEMA", {"ID", "K_PSCHEMA"});
    const int source = writer->Table("PODKLAD", {"ID", "K_PODKLAD"});
    const int refsys = writer->Table("REFSYST", {"ID", "K_REF"});
    const int vrefsys = writer->Table("VREFSYST", {"ID", "K_REF_VYSK"});
    // This declaration puts the URL first and the record ID third, and HISTORIE below puts its
    // date first; the rows follow those orders.
    const int link = writer->Table("ODKAZ", {"ODKAZ_URL", "ODKAZ_TXT", "ID", "ODKAZ_TYP"});
    const int history = writer->Table("HISTORIE", {"datum", "ID", "user_id", "UserID"});

    // The texts of a million records are put together from these, in UTF-8 already.
    const std::vector<QByteArray> topics = Utf8(Topics);
    const std::vector<QByteArray> regions = Utf8(Regions);
    const std::vector<QByteArray> sentences = Utf8(Sentences);
    const qint32 linkKinds[] = {2, 3, 5};
    // Record IDs run from 1 to Records, and every linked row below carries its record's ID.
    for (qint64 id = 1; id <= options.Records; ++id) {
        const qint64 owner = users[random.bounded(qint32(users.size()))];
        // One record in three is of kind 2; only kind 1 gets an extent and a vertical reference
        // system.
        const qint32 kind = random.bounded(3) == 0 ? 2 : 1;
        const QByteArray& topic = pick(topics);
        const QByteArray& region = pick(regions);
        // Years run from 1995 to 2024, since bounded(30) gives 0 to 29.
        const qint32 year = 1995 + random.bounded(30);
        const QByteArray name = topic + ' ' + region + ' ' + QByteArray::number(year);
        QByteArray description = pick(sentences);
        // bounded(3) adds zero to two more sentences.
        for (qint32 s = random.bounded(3); s > 0; --s)
            description += ' ' + pick(sentences);
        const qint32 month = 1 + random.bounded(12);
        // Days stop at 28 so that every month has them; year 2003, month 2 and day 9 give
        // "2003-02-09".
        const qint32 day = 1 + random.bounded(28);
        char date[64];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
        writer->Row(object)
            .Int(id)
            .Text(name)
            .Text("Data set " + QByteArray::number(id))
            .Text("DS-" + QByteArray::number(id))
            .Text(QByteArray::number(1 + random.bounded(5)) + ".0")
            .Text(description)
            .Text("Podklad pro výkon státní správy.")
            .Text("Vygenerováno pro zátěžový test.")
            .Text(region)
            .Text(date)
            .Text(date)
            .Text("S uvedením zdroje.")
            .Text("Bezplatně.")
            .Text("LUMISKOP")
            .Int(owner)
            .Text("cze")
            .Int(1)
            .End();
        // The data set row stays open across the branch below: ten values here, four extent values
        // there, then three texts and End.
        writer->Row(dataSet)
            .Int(id)
            .Int(kind)
            .Text("Odvozeno z mapy 1:10 000.")
            .Int(5000)
            .Int(10000)
            .Text("Vektorizace a terénní šetření.")
            .Text(pick(accuracies))
            .Text(pick(frequencies))
            .Text("Úplné pro celé území.")
            .Text(region);
        if (kind == 1) {
            // Only records with spatial localisation carry an extent.
            const double x = -900000.0 + random.bounded(400000);
            const double y = -1250000.0 + random.bounded(300000);
            writer->Real(x).Real(y).Real(x + 20000.0).Real(y + 15000.0);
        } else {
            // Four NULLs keep the row's value count the same as when an extent is written.
            writer->Null().Null().Null().Null();
        }
        writer->Text("Body, linie a plochy s popisnými atributy.").Text("internet").Text("SHP, GML").End();

        // There are one to three draws and a repeated term is skipped, so a record gets one to
        // three distinct terms and chosen never needs more than three slots.
        qint64 chosen[3];
        qint32 chosenCount = 0;
        for (qint32 t = 1 + random.bounded(3); t > 0; --t) {
            const qint64 term = terms[random.bounded(qint32(terms.size()))];
            if (std::find(chosen, chosen + chosenCount, term) != chosen + chosenCount)
                continue;
            chosen[chosenCount++] = term;
            writer->Row(classification).Int(id).Int(term).Int(0).Int(3).End();
        }
        // Every record gets the code "cze", and one in four also gets a second language drawn from
        // the list.
        writer->Row(language).Int(id).Text("cze").End();
        if (random.bounded(4) == 0)
            writer->Row(language).Int(id).Text(pick(languages)).End();
        writer->Row(charset).Int(id).Text(pick(charsets)).End();
        writer->Row(reason).Int(id).Text(pick(reasons)).End();
        writer->Row(use).Int(id).Text(pick(uses)).End();
        writer->Row(format).Int(id).Text(pick(formats)).End();
        // Half of the records get a second format row.
        if (random.bounded(2) == 0)
            writer->Row(format).Int(id).Text(pick(formats)).End();
        writer->Row(schema).Int(id).Text(pick(schemas)).End();
        writer->Row(source).Int(id).Text(pick(sources)).End();
        writer->Row(refsys).Int(id).Text(pick(planar)).End();
        if (kind == 1)
            writer->Row(vrefsys).Int(id).Text(pick(vertical)).End();
        // Each record gets zero to three links, and each URL ends in the countdown value, so the
        // links of one record differ.
        for (qint32 l = random.bounded(4); l > 0; --l) {
            const qint32 linkKind = linkKinds[random.bounded(3)];
            writer->Row(link)
                .Text("https://geoportal.example.cz/ds/" + QByteArray::number(id) + '/' +
                      QByteArray::number(l))
                .Text("Popis odkazu")
                .Int(id)
                .Int(linkKind)
                .End();
        }
        // Each record gets one to three history rows as h counts down; year 2003 with h = 2 gives
        // "2004-06-15 10:mm:00", with the minute drawn.
        for (qint32 h = 1 + random.bounded(3); h > 0; --h) {
            char when[64];
            std::snprintf(when, sizeof when, "%04d-%02d-15 10:%02d:00", year + h - 1, h * 3,
                          random.bounded(60));
            writer->Row(history).Text(when).Int(id).Text("LUMISKOP").Int(owner).End();
        }
    }
    // Rows still held back are written here, before Fill rebuilds the search index over them.
    writer->Finish();
}

// A server catalogue after a bulk load is analysed and vacuumed, as the
// server's own maintenance would have done by the time anybody searches it.
void Maintain(const QString& location, QString& error) {
    // The catalogue is reopened on a connection of its own after CreateOnServer has returned, and
    // a DbError is reported through error instead of being thrown.
    try {
        Connection connection;
        // The location goes through QuotedValue so that it stays one value of the connection
        // string.
        connection.Open(QStringLiteral("Data Source=") + Connection::QuotedValue(location) +
                        QLatin1Char(';'));
        connection.Execute(QStringLiteral("VACUUM ANALYZE"));
    } catch (const DbError& failure) {
        error = QStringLiteral("Katalog se nepodařilo uklidit: %1").arg(failure.Description());
    }
}

} // namespace

bool CatalogGenerator::Generate(const QString& location, const Options& options, QString& error) {
    CatalogCreator::Options creatorOptions;
    creatorOptions.RecordsNeeded = options.Records;
    // CatalogCreator calls this with the database it is making. The value returned is the last
    // record ID, MinID + Records - 1, for example 1000 for MinID 1 and 1000 records.
    creatorOptions.Content = [&options](const QSqlDatabase& db, const CatalogCreator::Options& creating,
                                        qint32) -> qint32 {
        try {
            Fill(db, options);
        } catch (const std::exception& failure) {
            // Exceptions are handed to the creator through Stop, with their message, rather than
            // left to pass through it.
            CatalogCreator::Stop(QString::fromUtf8(failure.what()));
        }
        return creating.MinID + options.Records - 1;
    };
    // A file location is made in one step. A server location is created and then maintained, and
    // it succeeds only when Maintain leaves error empty.
    if (!ServerLocation::IsServerLocation(location))
        return CatalogCreator::Create(location, creatorOptions, error);
    if (!CatalogCreator::CreateOnServer(location, QString(), creatorOptions, error))
        return false;
    Maintain(location, error);
    return error.isEmpty();
}
