#include "CatalogGenerator.h"

#include "sysdb/CatalogCreator.h"

#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace {

// A prepared statement that is reset after every row.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Int(int index, qint64 value) {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    Statement& Real(int index, double value) {
        sqlite3_bind_double(stmt_, index, value);
        return *this;
    }
    Statement& Text(int index, const QByteArray& utf8) {
        sqlite3_bind_text(stmt_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    void Run() {
        if (sqlite3_step(stmt_) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message ? message : "sqlite3_exec failed";
        sqlite3_free(message);
        throw std::runtime_error(text);
    }
}

std::vector<QByteArray> Codes(sqlite3* db, const char* sql) {
    std::vector<QByteArray> codes;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    while (sqlite3_step(stmt) == SQLITE_ROW)
        codes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return codes;
}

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

const char* const Surnames[] = {
    "novak",   "svoboda", "novotny", "dvorak",   "cerny",   "prochazka", "kucera",     "vesely",
    "horak",   "nemec",   "marek",   "pospisil", "pokorny", "hajek",     "kral",       "jelinek",
    "ruzicka", "benes",   "fiala",   "sedlacek", "dolezal", "zeman",     "kolar",      "navratil",
    "cermak",  "vanek",   "urban",   "blazek",   "kriz",    "kovar",     "kratochvil", "bartos",
    "vlcek",   "polak",   "musil",   "kopecky",  "simek",   "konecny",   "maly",       "holub"};

} // namespace

QString CatalogGenerator::UserName(qint32 index) {
    const qint32 count = qint32(std::size(Surnames));
    return QString::fromLatin1(Surnames[index % count]) +
           (index >= count ? QString::number(index / count) : QString());
}

bool CatalogGenerator::Generate(const QString& path, const Options& options, QString& error) {
    CatalogCreator::Options creatorOptions;
    if (!CatalogCreator::Create(path, creatorOptions, error))
        return false;

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    QRandomGenerator random(options.Seed);
    const auto pick = [&random](const auto& list) -> const auto& {
        return list[random.bounded(qint32(list.size()))];
    };
    try {
        Exec(db, "PRAGMA journal_mode = OFF");
        Exec(db, "PRAGMA synchronous = OFF");
        Exec(db, "BEGIN");

        // Users.
        std::vector<qint64> users;
        {
            Statement insert(db, "INSERT INTO TUsers (UserName) VALUES (?)");
            for (qint32 i = 0; i < options.Users; ++i) {
                insert.Text(1, UserName(i).toUtf8()).Run();
                users.push_back(sqlite3_last_insert_rowid(db));
            }
        }

        // Classification thesaurus: the standard terms plus generated ones up to the wanted size.
        std::vector<qint64> terms;
        for (const QByteArray& code : Codes(db, "SELECT ID_TERM FROM C_TERM WHERE THES_ID = 3"))
            terms.push_back(code.toLongLong());
        {
            Statement insert(db, "INSERT INTO C_TERM (ID_TERM, THES_ID, POPIS) VALUES (?, 3, ?)");
            for (qint64 id = 1000; qint32(terms.size()) < options.ThesaurusTerms; ++id) {
                const QString text = TermWords[id % TermWords.size()] + QStringLiteral(" – ") +
                                     TermDetails[(id / TermWords.size()) % TermDetails.size()] +
                                     QStringLiteral(" %1").arg(id);
                insert.Int(1, id).Text(2, text.toUtf8()).Run();
                terms.push_back(id);
            }
        }

        const auto languages = Codes(db, "SELECT K_JAZYK FROM C_JAZYK WHERE K_JAZYK <> '0'");
        const auto charsets = Codes(db, "SELECT K_ZNAK FROM C_ZNAKS WHERE K_ZNAK <> '0'");
        const auto reasons = Codes(db, "SELECT K_DUVOD FROM C_DUVOD WHERE K_DUVOD <> 0");
        const auto uses = Codes(db, "SELECT K_PODM FROM C_PODM WHERE K_PODM <> 0");
        const auto formats = Codes(db, "SELECT K_FORMAT FROM C_FORMATY WHERE K_FORMAT <> 0");
        const auto schemas = Codes(db, "SELECT K_PSCHEMA FROM C_PSCHEMA WHERE K_PSCHEMA <> 0");
        const auto sources = Codes(db, "SELECT K_PODKLAD FROM C_PODKLAD WHERE K_PODKLAD <> 0");
        const auto planar = Codes(db, "SELECT K_REF FROM C_REF WHERE K_REF <> 0");
        const auto vertical = Codes(db, "SELECT K_VREF FROM C_VREF WHERE K_VREF <> 0");
        const auto frequencies = Codes(db, "SELECT K_CET FROM C_CET");
        const auto accuracies = Codes(db, "SELECT K_PRESN_H FROM C_PRESNH");

        Statement object(db,
                         "INSERT INTO OBJECT_STANDARD (ID, NAZEV, NAZEV_EN, NAZEV_ZKR, VERZE, POPIS, DUVOD, "
                         "POZN, LOK_UZEMI, PLATN_OD, DAT_AKTUAL, POUZ_TXT, CENA_TXT, ID_User, UserID, "
                         "K_JAZYK_M, K_TYP_OBJ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'LUMISKOP', "
                         "?, 'cze', 1)");
        Statement dataSet(
            db, "INSERT INTO DS (ID, K_TYP_DS, MERI_TXT, MERITKO_OD, MERITKO_DO, PUVOD, K_PRESNP_H, "
                "K_AK_CETN, UPLNOST, POKRYTI, MINX, MINY, MAXX, MAXY, DS_OBSAH, NOSIC, FORMAT) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'internet', 'SHP, GML')");
        Statement classification(
            db, "INSERT INTO KLASIF (ID, ID_TERM, SUPER_TERM_ID, K_TEZAUR) VALUES (?, ?, 0, 3)");
        Statement language(db, "INSERT INTO JAZYK (ID, K_JAZYK) VALUES (?, ?)");
        Statement charset(db, "INSERT INTO JAZYK (ID, K_ZNAKS) VALUES (?, ?)");
        Statement reason(db, "INSERT INTO DUVOD (ID, K_DUVOD) VALUES (?, ?)");
        Statement use(db, "INSERT INTO POUZ (ID, K_POUZ) VALUES (?, ?)");
        Statement format(db, "INSERT INTO FORMAT (ID, K_Format) VALUES (?, ?)");
        Statement schema(db, "INSERT INTO PROSTOR_SCHEMA (ID, K_PSCHEMA) VALUES (?, ?)");
        Statement source(db, "INSERT INTO PODKLAD (ID, K_PODKLAD) VALUES (?, ?)");
        Statement refsys(db, "INSERT INTO REFSYST (ID, K_REF) VALUES (?, ?)");
        Statement vrefsys(db, "INSERT INTO VREFSYST (ID, K_REF_VYSK) VALUES (?, ?)");
        Statement link(db, "INSERT INTO ODKAZ (ODKAZ_URL, ODKAZ_TXT, ID, ODKAZ_TYP) VALUES (?, ?, ?, ?)");
        Statement history(db,
                          "INSERT INTO HISTORIE (datum, ID, user_id, UserID) VALUES (?, ?, 'LUMISKOP', ?)");

        const qint32 linkKinds[] = {2, 3, 5};
        for (qint64 id = 1; id <= options.Records; ++id) {
            const qint64 owner = users[random.bounded(qint32(users.size()))];
            const qint32 kind = random.bounded(3) == 0 ? 2 : 1;
            const QString topic = pick(Topics);
            const QString region = pick(Regions);
            const qint32 year = 1995 + random.bounded(30);
            const QString name = QStringLiteral("%1 %2 %3").arg(topic, region).arg(year);
            QString description = pick(Sentences);
            for (qint32 s = random.bounded(3); s > 0; --s)
                description += QLatin1Char(' ') + pick(Sentences);
            const QByteArray date = QStringLiteral("%1-%2-%3")
                                        .arg(year)
                                        .arg(1 + random.bounded(12), 2, 10, QLatin1Char('0'))
                                        .arg(1 + random.bounded(28), 2, 10, QLatin1Char('0'))
                                        .toLatin1();
            object.Int(1, id)
                .Text(2, name.toUtf8())
                .Text(3, QStringLiteral("Data set %1").arg(id).toUtf8())
                .Text(4, QStringLiteral("DS-%1").arg(id).toUtf8())
                .Text(5, QByteArray::number(1 + random.bounded(5)) + ".0")
                .Text(6, description.toUtf8())
                .Text(7, QByteArrayLiteral("Podklad pro výkon státní správy."))
                .Text(8, QByteArrayLiteral("Vygenerováno pro zátěžový test."))
                .Text(9, region.toUtf8())
                .Text(10, date)
                .Text(11, date)
                .Text(12, QByteArrayLiteral("S uvedením zdroje."))
                .Text(13, QByteArrayLiteral("Bezplatně."))
                .Int(14, owner)
                .Run();
            dataSet.Int(1, id)
                .Int(2, kind)
                .Text(3, QByteArrayLiteral("Odvozeno z mapy 1:10 000."))
                .Int(4, 5000)
                .Int(5, 10000)
                .Text(6, QByteArrayLiteral("Vektorizace a terénní šetření."))
                .Text(7, pick(accuracies))
                .Text(8, pick(frequencies))
                .Text(9, QByteArrayLiteral("Úplné pro celé území."))
                .Text(10, region.toUtf8())
                .Text(15, QByteArrayLiteral("Body, linie a plochy s popisnými atributy."));
            if (kind == 1) {
                // Only records with spatial localisation carry an extent.
                const double x = -900000.0 + random.bounded(400000);
                const double y = -1250000.0 + random.bounded(300000);
                dataSet.Real(11, x).Real(12, y).Real(13, x + 20000.0).Real(14, y + 15000.0);
            }
            dataSet.Run();

            std::vector<qint64> chosen;
            for (qint32 t = 1 + random.bounded(3); t > 0; --t) {
                const qint64 term = terms[random.bounded(qint32(terms.size()))];
                if (std::find(chosen.begin(), chosen.end(), term) != chosen.end())
                    continue;
                chosen.push_back(term);
                classification.Int(1, id).Int(2, term).Run();
            }
            language.Int(1, id).Text(2, "cze").Run();
            if (random.bounded(4) == 0)
                language.Int(1, id).Text(2, pick(languages)).Run();
            charset.Int(1, id).Text(2, pick(charsets)).Run();
            reason.Int(1, id).Text(2, pick(reasons)).Run();
            use.Int(1, id).Text(2, pick(uses)).Run();
            format.Int(1, id).Text(2, pick(formats)).Run();
            if (random.bounded(2) == 0)
                format.Int(1, id).Text(2, pick(formats)).Run();
            schema.Int(1, id).Text(2, pick(schemas)).Run();
            source.Int(1, id).Text(2, pick(sources)).Run();
            refsys.Int(1, id).Text(2, pick(planar)).Run();
            if (kind == 1)
                vrefsys.Int(1, id).Text(2, pick(vertical)).Run();
            for (qint32 l = random.bounded(4); l > 0; --l) {
                const qint32 linkKind = linkKinds[random.bounded(3)];
                link.Text(1, QStringLiteral("https://geoportal.example.cz/ds/%1/%2").arg(id).arg(l).toUtf8())
                    .Text(2, QByteArrayLiteral("Popis odkazu"))
                    .Int(3, id)
                    .Int(4, linkKind)
                    .Run();
            }
            for (qint32 h = 1 + random.bounded(3); h > 0; --h) {
                const QByteArray when = QStringLiteral("%1-%2-15 10:%3:00")
                                            .arg(year + h - 1)
                                            .arg(h * 3, 2, 10, QLatin1Char('0'))
                                            .arg(random.bounded(60), 2, 10, QLatin1Char('0'))
                                            .toLatin1();
                history.Text(1, when).Int(2, id).Int(3, owner).Run();
            }
        }
        Statement lastID(db, "UPDATE TProperties SET PropertyValue = ? WHERE Name = 'LastID'");
        lastID.Text(1, QByteArray::number(options.Records)).Run();
        Exec(db, "COMMIT");
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        sqlite3_close(db);
        QFile::remove(path);
        return false;
    }
    sqlite3_close(db);
    return true;
}
