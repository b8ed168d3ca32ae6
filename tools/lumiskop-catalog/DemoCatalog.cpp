/*
 * Builds a sample catalogue on first run and points the program's settings at it. DemoRecords
 * holds eight sample data sets as plain structs; WithSamples installs WriteDemoContent as the
 * Content callback of CatalogCreator options and sets RecordsNeeded to the same count.
 * WriteDemoContent adds the two demo users, then writes each record through InsertDemoRecord under
 * consecutive ids from MinID: one main row, one DS row and rows in the code-list, link and history
 * tables. Prepare creates the folder and catalogue only when the file at Path is missing, and
 * writes the database setting only when that settings section does not yet exist.
 */
#include "DemoCatalog.h"

#include "base/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QVariant>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Sample content. Eight data sets of the kind a regional office would catalogue,
// both with and without spatial localisation, spread over three owners. The
// codes refer to the standard code lists; coordinates are S-JTSK / Křovák East
// North, heights metres above sea level (Bpv).
// ---------------------------------------------------------------------------

enum Owner { OwnerAdmin, OwnerNovak, OwnerSvobodova };
// Order matters: entry i receives userIDs[i + 1] in WriteDemoContent, which must line up with the
// two Owner values that follow OwnerAdmin.
const char* const DemoUserNames[] = {"novak", "svobodova"};

// One ODKAZ row: the link kind, its address and its caption.
struct DemoLink {
    qint32 Kind; // 2 conditions of use, 3 sample, 5 way of acquisition
    const char* Url;
    const char* Text;
};

// One HISTORIE row: when the change was made and by which owner, the owner being turned into a
// user id through userIDs.
struct DemoChange {
    const char* When; // yyyy-MM-ddTHH:mm:ss
    Owner By;
};

// One sample data set, holding the fields for the OBJECT_STANDARD row, the DS row and the
// code-list tables. Each default means not given: null text becomes an invalid QVariant, a zero
// scale is dropped by Number and empty vectors add no rows, so a record sets only what it has.
// Designated initialisers must list the fields in this declaration order.
struct DemoRecord {
    qint32 Kind = 0; // 1 with spatial localisation, 2 without
    // Indexes userIDs, so it selects which database user owns the record.
    Owner OwnedBy = OwnerAdmin;
    const char* Name = nullptr;
    const char* NameEn = nullptr;
    const char* Abbreviation = nullptr;
    const char* Version = nullptr;
    const char* Description = nullptr;
    const char* Reason = nullptr;
    const char* Note = nullptr;
    const char* Area = nullptr;
    // ISO dates (yyyy-MM-dd) read by Day; a null pointer leaves the column without a value.
    const char* ValidFrom = nullptr;
    const char* Updated = nullptr;
    const char* TimeExtent = nullptr;
    const char* UseText = nullptr;
    const char* AcquisitionText = nullptr;
    const char* PriceText = nullptr;
    const char* MetaExpected = nullptr;
    // Data-set part.
    const char* ScaleText = nullptr;
    // Zero means no scale given: Number turns 0 into an invalid QVariant, so MERITKO_OD and
    // MERITKO_DO get no value.
    qint32 ScaleFrom = 0;
    qint32 ScaleTo = 0;
    const char* Origin = nullptr;
    qint32 Accuracy = 0;  // C_PRESNH
    qint32 Frequency = 0; // C_CET
    const char* Completeness = nullptr;
    const char* Resolution = nullptr;
    const char* Coverage = nullptr;
    std::vector<double> Extent = {};  // MINX, MINY, MAXX, MAXY; empty without localisation
    std::vector<double> Heights = {}; // VYSKA_MIN, VYSKA_MAX; empty when not given
    const char* Content = nullptr;
    const char* Units = nullptr;
    const char* UnitSize = nullptr;
    const char* Media = nullptr;
    const char* FormatNote = nullptr;
    // Code-list choices.
    std::vector<qint32> Terms = {};
    // Language and charset codes are text and both go to the JAZYK table, one row per code with
    // only its own column set.
    std::vector<const char*> Languages = {};
    std::vector<const char*> Charsets = {};
    // Numeric codes, each written by InsertCodes as one row of its own table; an empty list writes
    // no rows.
    std::vector<qint32> Reasons = {};
    std::vector<qint32> UseCategories = {};
    std::vector<qint32> Formats = {};
    std::vector<qint32> Schemas = {};
    std::vector<qint32> Sources = {};
    std::vector<qint32> PlanarSystems = {};
    std::vector<qint32> VerticalSystems = {};
    std::vector<qint32> IndirectSystems = {};
    std::vector<DemoLink> Links = {};
    // Change moments in order; the last entry also dates META_AKT, so each record needs at least
    // one entry.
    std::vector<DemoChange> History = {};
};

// Built once on first call as a function-local static, so the count in WithSamples and the rows
// WriteDemoContent writes come from the same eight entries; the returned reference stays valid for
// the rest of the program's run.
const std::vector<DemoRecord>& DemoRecords() {
    static const std::vector<DemoRecord> records = {
        {
            .Kind = 1,
            .OwnedBy = OwnerAdmin,
            .Name = "Vodní toky a nádrže Jihomoravského kraje",
            .NameEn = "Watercourses and reservoirs of the South Moravian Region",
            .Abbreviation = "VODA-JMK",
            .Version = "2.1",
            .Description = "Osy vodních toků, břehové čáry a vodní plochy nádrží na území Jihomoravského "
                           "kraje včetně čísel hydrologického pořadí.",
            .Reason = "Podklad pro vodoprávní řízení a plán dílčího povodí Dyje.",
            .Note = "Průběžně doplňováno podle zaměření správců toků.",
            .Area = "Jihomoravský kraj",
            .ValidFrom = "2019-01-01",
            .Updated = "2023-06-30",
            .TimeExtent = "Stav vodních toků k polovině roku 2023.",
            .UseText = "Data lze užít s uvedením zdroje.",
            .AcquisitionText = "Ke stažení z krajského geoportálu nebo na žádost odboru životního prostředí.",
            .PriceText = "Bezplatně.",
            .MetaExpected = "2024-06-30",
            .ScaleText = "Vektorizace Základní mapy ČR 1:10 000, zpřesněná geodetickým zaměřením.",
            .ScaleFrom = 5000,
            .ScaleTo = 10000,
            .Origin = "Vektorizace rastrových map, aktualizace podle ortofota a terénního šetření.",
            .Accuracy = 6,
            .Frequency = 8,
            .Completeness = "Úplné pro vodní toky se správcem; bezejmenné přítoky jen částečně.",
            .Resolution = "Podrobnost odpovídá měřítku 1:10 000.",
            .Coverage = "celé území kraje",
            .Extent = {-680000.0, -1230000.0, -520000.0, -1130000.0},
            .Heights = {150.0, 842.0},
            .Content = "Třídy: vodní tok (osa), vodní plocha, hráz, jez.",
            .Units = "celý kraj",
            .UnitSize = "asi 85 MB",
            .Media = "stažení po síti",
            .FormatNote = "Shapefile v kódování UTF-8.",
            .Terms = {8},
            .Languages = {"cze"},
            .Charsets = {"utf8"},
            .Reasons = {1, 5},
            .UseCategories = {2},
            .Formats = {1, 6},
            .Schemas = {1},
            .Sources = {6},
            .PlanarSystems = {1},
            .VerticalSystems = {1},
            .IndirectSystems = {17},
            .Links = {{3, "https://geoportal.jmk.example/data/vodni-toky/nahled.png", "Náhled části Brna"},
                      {2, "https://creativecommons.org/licenses/by/4.0/deed.cs", "Licence CC BY 4.0"},
                      {5, "https://geoportal.jmk.example/data/vodni-toky", "Stažení dat z geoportálu"}},
            .History = {{"2019-02-11T09:30:00", OwnerAdmin},
                        {"2021-05-03T14:05:00", OwnerAdmin},
                        {"2023-07-12T10:42:00", OwnerAdmin}},
        },
        {
            .Kind = 1,
            .OwnedBy = OwnerNovak,
            .Name = "Adresní body statutárního města Olomouce",
            .NameEn = "Address points of the City of Olomouc",
            .Abbreviation = "ADR-OL",
            .Version = "2024.1",
            .Description =
                "Definiční body adresních míst s kódy adres, čísly popisnými a orientačními a názvy ulic.",
            .Reason = "Podpora městských agend a integrovaného záchranného systému.",
            .Area = "Statutární město Olomouc",
            .ValidFrom = "2024-01-01",
            .Updated = "2024-01-31",
            .TimeExtent = "Stav k poslednímu dni měsíce.",
            .UseText = "Volně k užití.",
            .AcquisitionText = "Soubory ke stažení na městském portálu otevřených dat.",
            .PriceText = "Bezplatně.",
            .MetaExpected = "2024-02-29",
            .ScaleText = "Převzato z registru adres, poloha ověřena na ortofotu.",
            .ScaleFrom = 500,
            .ScaleTo = 1000,
            .Origin = "Měsíční převzetí adresních míst z registru adres.",
            .Accuracy = 2,
            .Frequency = 5,
            .Completeness = "Úplné pro všechna adresní místa města.",
            .Coverage = "území města",
            .Extent = {-555000.0, -1128000.0, -540000.0, -1114000.0},
            .Heights = {205.0, 290.0},
            .Content = "Adresní místo: kód, obec, část obce, ulice, číslo popisné, orientační číslo, PSČ.",
            .Units = "celé město",
            .UnitSize = "asi 6 MB",
            .Media = "stažení po síti",
            .FormatNote = "CSV i GeoJSON se stejným obsahem.",
            .Terms = {5},
            .Languages = {"cze"},
            .Charsets = {"utf8"},
            .Reasons = {2},
            .UseCategories = {1, 2},
            .Formats = {27, 7},
            .Schemas = {1, 3},
            .Sources = {20},
            .PlanarSystems = {1},
            .IndirectSystems = {1, 2, 12},
            .Links = {{2, "https://creativecommons.org/publicdomain/zero/1.0/deed.cs", "CC0 - bez omezení"},
                      {5, "https://data.olomouc.example/adresni-body", "Katalog otevřených dat města"}},
            .History = {{"2024-02-05T08:15:00", OwnerNovak}},
        },
        {
            .Kind = 1,
            .OwnedBy = OwnerNovak,
            .Name = "Ortofoto Plzeňského kraje 2022",
            .NameEn = "Orthophoto of the Pilsen Region 2022",
            .Abbreviation = "ORTO-PK-22",
            .Version = "1.0",
            .Description =
                "Barevné ortofoto z letního snímkování s rozlišením 0,25 m v kladu mapových listů SM 5.",
            .Reason = "Podklad pro územní plánování a aktualizaci digitální technické mapy.",
            .Note = "Okrajové listy překryté s Bavorskem jsou ořezány na státní hranici.",
            .Area = "Plzeňský kraj",
            .ValidFrom = "2022-06-15",
            .Updated = "2022-12-20",
            .TimeExtent = "Snímkování červen až srpen 2022.",
            .UseText = "Užití na základě licenční smlouvy s krajem.",
            .AcquisitionText = "Na výměnném disku nebo jako webová mapová služba.",
            .PriceText = "Podle ceníku krajského úřadu.",
            .MetaExpected = "2025-06-30",
            .ScaleText = "Letecké měřické snímky, ortorektifikace na digitální model reliéfu.",
            .ScaleFrom = 5000,
            .ScaleTo = 5000,
            .Origin = "Digitální letecké snímkování s následnou ortorektifikací a vyrovnáním barev.",
            .Accuracy = 3,
            .Frequency = 9,
            .Completeness = "Pokrývá celé území kraje bez mezer.",
            .Resolution = "0,25 m",
            .Coverage = "území kraje",
            .Extent = {-880000.0, -1170000.0, -770000.0, -1030000.0},
            .Content = "Tři pásma RGB, 8 bitů na pásmo.",
            .Units = "mapový list SM 5",
            .UnitSize = "asi 450 MB na list",
            .Media = "přenosný disk, webová služba",
            .FormatNote = "GeoTIFF a komprimovaný JPEG 2000.",
            .Terms = {12},
            .Languages = {"cze"},
            .Reasons = {3, 10},
            .UseCategories = {3, 6},
            .Formats = {18, 21, 30},
            .Schemas = {2},
            .Sources = {22, 23},
            .PlanarSystems = {1, 4},
            .IndirectSystems = {16},
            .Links = {{3, "https://mapy.plzensky-kraj.example/orto2022/ukazka.jpg", "Ukázka listu Plzeň 3-6"},
                      {2, "https://mapy.plzensky-kraj.example/licence", "Licenční podmínky kraje"},
                      {5, "https://mapy.plzensky-kraj.example/wms/orto2022", "Webová mapová služba"}},
            .History = {{"2023-01-16T11:00:00", OwnerNovak}, {"2023-03-02T15:20:00", OwnerAdmin}},
        },
        {
            .Kind = 1,
            .OwnedBy = OwnerSvobodova,
            .Name = "Digitální model reliéfu okolí Brna",
            .NameEn = "Digital terrain model of the Brno area",
            .Abbreviation = "DMR-BRNO",
            .Version = "5G",
            .Description = "Model reliéfu z leteckého laserového skenování ve formě nepravidelné "
                           "trojúhelníkové sítě a mračna bodů.",
            .Reason = "Modelování záplavových území a odtokových poměrů.",
            .Note = "Vegetace a stavby jsou z modelu odfiltrovány.",
            .Area = "Brno a správní obvod ORP Brno",
            .ValidFrom = "2020-04-01",
            .Updated = "2021-09-30",
            .TimeExtent = "Skenování jaro 2020.",
            .UseText = "Jen pro nekomerční účely.",
            .AcquisitionText = "Na žádost u správce dat.",
            .PriceText = "Bezplatně pro školy a veřejnou správu.",
            .MetaExpected = "2024-12-31",
            .ScaleText = "Letecké laserové skenování, hustota 4 body na m².",
            .Origin = "Klasifikace mračna bodů a interpolace terénu.",
            .Accuracy = 4,
            .Frequency = 11,
            .Completeness = "Úplné v celé ploše zájmového území.",
            .Resolution = "střední výšková chyba 0,18 m v odkrytém terénu",
            .Coverage = "okolí Brna",
            .Extent = {-610000.0, -1175000.0, -580000.0, -1150000.0},
            .Heights = {190.0, 479.0},
            .Content = "Body terénu, povrch TIN.",
            .Units = "dlaždice 2 × 2,5 km",
            .UnitSize = "asi 1,2 GB na dlaždici",
            .Media = "přenosný disk",
            .FormatNote = "LAZ pro mračno bodů.",
            .Terms = {10},
            .Languages = {"cze", "eng"},
            .Charsets = {"utf8"},
            .Reasons = {5, 11},
            .UseCategories = {4},
            .Formats = {26},
            .Schemas = {4},
            .Sources = {25},
            .PlanarSystems = {1},
            .VerticalSystems = {1},
            .IndirectSystems = {16},
            .Links = {{3, "https://geodata.brno.example/dmr/stinovany-relief.png", "Stínovaný reliéf"}},
            .History = {{"2021-10-04T13:45:00", OwnerSvobodova}},
        },
        {
            .Kind = 1,
            .OwnedBy = OwnerSvobodova,
            .Name = "Chráněná území a lokality soustavy Natura 2000 v Libereckém kraji",
            .NameEn = "Protected areas and Natura 2000 sites in the Liberec Region",
            .Abbreviation = "CHU-LBK",
            .Version = "3.2",
            .Description = "Hranice zvláště chráněných území, ptačích oblastí a evropsky významných lokalit "
                           "včetně ochranných pásem.",
            .Reason = "Podklad pro stanoviska orgánu ochrany přírody.",
            .Area = "Liberecký kraj",
            .ValidFrom = "2018-01-01",
            .Updated = "2023-11-15",
            .TimeExtent = "Stav vyhlášení k uvedenému datu aktualizace.",
            .UseText = "Užití s uvedením zdroje.",
            .AcquisitionText = "Stažení z portálu ochrany přírody kraje.",
            .PriceText = "Bezplatně.",
            .MetaExpected = "2024-11-15",
            .ScaleText = "Hranice převzaty z vyhlašovacích předpisů, dotvořeny nad katastrální mapou.",
            .ScaleFrom = 2000,
            .ScaleTo = 10000,
            .Origin = "Digitalizace hranic z vyhlašovací dokumentace.",
            .Accuracy = 5,
            .Frequency = 10,
            .Completeness = "Úplné pro všechna vyhlášená území kraje.",
            .Coverage = "celé území kraje",
            .Extent = {-720000.0, -1010000.0, -630000.0, -960000.0},
            .Heights = {208.0, 1435.0},
            .Content = "Kategorie ochrany, název, kód, datum vyhlášení, výměra.",
            .Units = "celý kraj",
            .UnitSize = "asi 12 MB",
            .Media = "stažení po síti",
            .FormatNote = "GML podle evropského aplikačního schématu.",
            .Terms = {9, 31},
            .Languages = {"cze"},
            .Charsets = {"utf8"},
            .Reasons = {5},
            .UseCategories = {2},
            .Formats = {5, 1},
            .Schemas = {1},
            .Sources = {5, 6},
            .PlanarSystems = {1, 6},
            .IndirectSystems = {9},
            .Links = {{2, "https://creativecommons.org/licenses/by/4.0/deed.cs", "Licence CC BY 4.0"},
                      {3, "https://priroda.kraj-lbc.example/mapa", "Mapová aplikace"}},
            .History = {{"2018-03-20T10:00:00", OwnerSvobodova}, {"2023-11-20T09:05:00", OwnerSvobodova}},
        },
        {
            .Kind = 2,
            .OwnedBy = OwnerAdmin,
            .Name = "Obyvatelstvo podle základních sídelních jednotek",
            .NameEn = "Population by basic settlement units",
            .Abbreviation = "OBYV-ZSJ",
            .Version = "2021",
            .Description = "Počty obyvatel podle pohlaví a věkových skupin za základní sídelní jednotky ze "
                           "sčítání lidu 2021.",
            .Reason = "Podklad pro plánování sociálních služeb a územně analytické podklady.",
            .Area = "Česká republika",
            .ValidFrom = "2021-03-26",
            .Updated = "2022-12-31",
            .TimeExtent = "Rozhodný okamžik sčítání 26. 3. 2021.",
            .UseText = "Volně k užití s uvedením zdroje.",
            .AcquisitionText = "Tabulky ke stažení.",
            .PriceText = "Bezplatně.",
            .MetaExpected = "2031-12-31",
            .Origin = "Zpracování výsledků sčítání.",
            .Accuracy = 0,
            .Frequency = 9,
            .Completeness = "Úplné za všechny základní sídelní jednotky.",
            .Resolution = "základní sídelní jednotka",
            .Coverage = "celá republika",
            .Content = "Tabulka: kód ZSJ, název, obec, počty obyvatel ve věkových skupinách.",
            .Units = "celá republika",
            .UnitSize = "asi 4 MB",
            .Media = "stažení po síti",
            .FormatNote = "Tabulky CSV a XLSX.",
            .Terms = {14, 23},
            .Languages = {"cze"},
            .Charsets = {"windows-1250"},
            .Reasons = {1, 9},
            .UseCategories = {2},
            .Formats = {27, 28},
            .Schemas = {3},
            .Sources = {26},
            .IndirectSystems = {10, 7},
            .Links = {{5, "https://statistika.example/scitani-2021/zsj", "Stažení tabulek"}},
            .History = {{"2023-01-09T12:30:00", OwnerAdmin}},
        },
        {
            .Kind = 2,
            .OwnedBy = OwnerNovak,
            .Name = "Seznam veřejných knihoven Zlínského kraje",
            .NameEn = "Public libraries of the Zlín Region",
            .Abbreviation = "KNIH-ZK",
            .Version = "2023.2",
            .Description = "Veřejné knihovny kraje s adresami, provozní dobou a kontaktními údaji.",
            .Reason = "Informace pro občany a podklad pro krajskou koncepci knihoven.",
            .Area = "Zlínský kraj",
            .ValidFrom = "2023-01-01",
            .Updated = "2023-09-01",
            .TimeExtent = "Stav ke dni aktualizace.",
            .UseText = "Volně k užití.",
            .AcquisitionText = "Ke stažení na krajském portálu.",
            .PriceText = "Bezplatně.",
            .MetaExpected = "2024-09-01",
            .Origin = "Sběr údajů od obcí a knihoven.",
            .Accuracy = 0,
            .Frequency = 8,
            .Completeness = "Úplné pro knihovny evidované ministerstvem kultury.",
            .Coverage = "celé území kraje",
            .Content = "Knihovna: název, adresa, kód adresního místa, otevírací doba, telefon, web.",
            .Units = "celý kraj",
            .UnitSize = "asi 200 kB",
            .Media = "stažení po síti",
            .Terms = {19},
            .Languages = {"cze"},
            .Charsets = {"utf8"},
            .Reasons = {2},
            .UseCategories = {1},
            .Formats = {27},
            .Schemas = {3},
            .IndirectSystems = {1, 7},
            .Links = {{5, "https://data.kr-zlinsky.example/knihovny", "Katalog otevřených dat kraje"}},
            .History = {{"2023-09-04T07:55:00", OwnerNovak}},
        },
        {
            .Kind = 2,
            .OwnedBy = OwnerSvobodova,
            .Name = "Druhy pozemků podle katastrálních území",
            .NameEn = "Land types by cadastral units",
            .Abbreviation = "DRPOZ-KU",
            .Version = "2024",
            .Description = "Výměry druhů pozemků (orná půda, trvalý travní porost, lesní pozemek, ...) za "
                           "katastrální území.",
            .Reason = "Podklad pro sledování záboru zemědělské půdy.",
            .Note = "Odvozeno ze souhrnných přehledů o půdním fondu.",
            .Area = "Česká republika",
            .ValidFrom = "2024-01-01",
            .Updated = "2024-03-31",
            .TimeExtent = "Stav k 1. lednu 2024.",
            .UseText = "Užití s uvedením zdroje.",
            .AcquisitionText = "Na vyžádání u správce dat.",
            .PriceText = "Bezplatně.",
            .MetaExpected = "2025-03-31",
            .Origin = "Souhrnné přehledy o půdním fondu z katastru nemovitostí.",
            .Accuracy = 0,
            .Frequency = 8,
            .Completeness = "Úplné za všechna katastrální území.",
            .Coverage = "celá republika",
            .Content = "Tabulka: kód katastrálního území, druh pozemku, výměra v m².",
            .Units = "celá republika",
            .UnitSize = "asi 9 MB",
            .Media = "elektronická pošta, stažení po síti",
            .Terms = {17, 16},
            .Languages = {"cze"},
            .Charsets = {"windows-1250"},
            .Reasons = {4, 8},
            .UseCategories = {5},
            .Formats = {28},
            .Schemas = {3},
            .IndirectSystems = {9},
            .Links = {{2, "https://pudni-fond.example/podminky", "Podmínky užití"}},
            .History = {{"2024-04-08T14:10:00", OwnerSvobodova}, {"2024-04-22T08:40:00", OwnerAdmin}},
        },
    };
    return records;
}

// A null pointer gives an invalid QVariant, which keeps unset fields apart from empty strings;
// text is read as UTF-8 because the sample strings carry Czech diacritics.
QVariant Text(const char* text) {
    return text ? QVariant(QString::fromUtf8(text)) : QVariant();
}

// Parses an ISO date such as "2019-01-01"; null gives an invalid QVariant, while a string that
// does not parse gives an invalid QDate wrapped in a valid QVariant.
QVariant Day(const char* isoDate) {
    return isoDate ? QVariant(QDate::fromString(QString::fromLatin1(isoDate), Qt::ISODate)) : QVariant();
}

// Moments are stored as "yyyy-MM-dd HH:mm:ss", the form the program and
// SQLite's own date functions write, so that the history sorts as text.
QVariant Moment(const char* isoMoment) {
    // Reads the ISO moment with its T separator and rewrites it, e.g. "2019-02-11T09:30:00"
    // becomes "2019-02-11 09:30:00"; unlike Text and Day there is no null check, so When must be
    // set.
    const QDateTime moment = QDateTime::fromString(QString::fromLatin1(isoMoment), Qt::ISODate);
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Zero stands for not given, so a record that sets no scale, like the terrain model, writes no
// MERITKO values; any other value is kept as it is.
QVariant Number(qint32 value) {
    return value ? QVariant(value) : QVariant();
}

// An index past the end gives an invalid QVariant: the orthophoto has an Extent but no Heights, so
// its VYSKA_MIN and VYSKA_MAX stay empty, and the three records without localisation get no MINX
// to MAXY.
QVariant Coordinate(const std::vector<double>& values, std::size_t index) {
    return index < values.size() ? QVariant(values[index]) : QVariant();
}

// Writes one row per code, pairing the record id with the code in the given column. if constexpr
// compiles only the branch for the element type, so text codes pass through Text and numbers are
// stored as they are.
template <typename Code>
void InsertCodes(const QSqlDatabase& db, const QString& table, const QString& column, qint32 id,
                 const std::vector<Code>& codes) {
    for (const Code& code : codes) {
        QVariant value;
        if constexpr (std::is_same_v<Code, const char*>) {
            value = Text(code);
        } else {
            value = code;
        }
        CatalogCreator::Insert(db, table, {{QStringLiteral("ID"), id}, {column, value}});
    }
}

// Writes each row of one sample record under the given id: the OBJECT_STANDARD row, the DS row
// with the same id, then KLASIF, the code lists, links and history. The guarantee string fills
// ID_User and user_id, while owners become database ids through userIDs indexed by Owner.
void InsertDemoRecord(const QSqlDatabase& db, const DemoRecord& r, qint32 id, const QString& guarantee,
                      const qint32 (&userIDs)[3]) {
    // History.back() requires a non-empty History; its date becomes META_AKT, e.g.
    // "2023-07-12T10:42:00" cut by left(10) to "2023-07-12".
    const QString lastChange = QString::fromLatin1(r.History.back().When);
    // Text and date fields go through Text and Day, while the fixed language, object type and the
    // EDITING, Erased and ToOrder flags are written the same for every record.
    CatalogCreator::Insert(
        db, QStringLiteral("OBJECT_STANDARD"),
        {
            {QStringLiteral("NAZEV"), Text(r.Name)},
            {QStringLiteral("NAZEV_EN"), Text(r.NameEn)},
            {QStringLiteral("NAZEV_ZKR"), Text(r.Abbreviation)},
            {QStringLiteral("VERZE"), Text(r.Version)},
            {QStringLiteral("POPIS"), Text(r.Description)},
            {QStringLiteral("DUVOD"), Text(r.Reason)},
            {QStringLiteral("POZN"), Text(r.Note)},
            {QStringLiteral("LOK_UZEMI"), Text(r.Area)},
            {QStringLiteral("PLATN_OD"), Day(r.ValidFrom)},
            {QStringLiteral("DAT_AKTUAL"), Day(r.Updated)},
            {QStringLiteral("CAS_TXT"), Text(r.TimeExtent)},
            {QStringLiteral("POUZ_TXT"), Text(r.UseText)},
            {QStringLiteral("PODMZI_TXT"), Text(r.AcquisitionText)},
            {QStringLiteral("CENA_TXT"), Text(r.PriceText)},
            {QStringLiteral("META_AKT"), QDate::fromString(lastChange.left(10), Qt::ISODate)},
            {QStringLiteral("META_BAKT"), Day(r.MetaExpected)},
            {QStringLiteral("ID_User"), guarantee},
            {QStringLiteral("UserID"), userIDs[r.OwnedBy]},
            {QStringLiteral("ID"), id},
            {QStringLiteral("K_JAZYK_M"), QStringLiteral("cze")},
            {QStringLiteral("K_TYP_OBJ"), 1},
            {QStringLiteral("EDITING"), 0},
            {QStringLiteral("Erased"), 0},
            {QStringLiteral("ToOrder"), 0},
        });
    // Accuracy and Frequency go in as stored, so the 0 of the records without localisation lands
    // as 0 rather than as no value, unlike the scale fields passed through Number.
    CatalogCreator::Insert(db, QStringLiteral("DS"),
                           {
                               {QStringLiteral("ID"), id},
                               {QStringLiteral("K_TYP_DS"), r.Kind},
                               {QStringLiteral("MERI_TXT"), Text(r.ScaleText)},
                               {QStringLiteral("MERITKO_OD"), Number(r.ScaleFrom)},
                               {QStringLiteral("MERITKO_DO"), Number(r.ScaleTo)},
                               {QStringLiteral("PUVOD"), Text(r.Origin)},
                               {QStringLiteral("K_PRESNP_H"), r.Accuracy},
                               {QStringLiteral("K_AK_CETN"), r.Frequency},
                               {QStringLiteral("UPLNOST"), Text(r.Completeness)},
                               {QStringLiteral("ROZLISENI"), Text(r.Resolution)},
                               {QStringLiteral("POKRYTI"), Text(r.Coverage)},
                               {QStringLiteral("MINX"), Coordinate(r.Extent, 0)},
                               {QStringLiteral("MINY"), Coordinate(r.Extent, 1)},
                               {QStringLiteral("MAXX"), Coordinate(r.Extent, 2)},
                               {QStringLiteral("MAXY"), Coordinate(r.Extent, 3)},
                               {QStringLiteral("VYSKA_MIN"), Coordinate(r.Heights, 0)},
                               {QStringLiteral("VYSKA_MAX"), Coordinate(r.Heights, 1)},
                               {QStringLiteral("DS_OBSAH"), Text(r.Content)},
                               {QStringLiteral("DISTRJ"), Text(r.Units)},
                               {QStringLiteral("VEL_DISTRJ"), Text(r.UnitSize)},
                               {QStringLiteral("NOSIC"), Text(r.Media)},
                               {QStringLiteral("FORMAT"), Text(r.FormatNote)},
                           });

    // The classification as the program writes it: top-level terms of thesaurus 3.
    for (const qint32 term : r.Terms) {
        CatalogCreator::Insert(db, QStringLiteral("KLASIF"),
                               {{QStringLiteral("ID"), id},
                                {QStringLiteral("ID_TERM"), term},
                                {QStringLiteral("SUPER_TERM_ID"), 0},
                                {QStringLiteral("K_TEZAUR"), 3}});
    }
    // Languages and charsets share the JAZYK table; each call writes separate rows with only its
    // own column filled.
    InsertCodes(db, QStringLiteral("JAZYK"), QStringLiteral("K_JAZYK"), id, r.Languages);
    InsertCodes(db, QStringLiteral("JAZYK"), QStringLiteral("K_ZNAKS"), id, r.Charsets);
    InsertCodes(db, QStringLiteral("DUVOD"), QStringLiteral("K_DUVOD"), id, r.Reasons);
    InsertCodes(db, QStringLiteral("POUZ"), QStringLiteral("K_POUZ"), id, r.UseCategories);
    InsertCodes(db, QStringLiteral("FORMAT"), QStringLiteral("K_Format"), id, r.Formats);
    InsertCodes(db, QStringLiteral("PROSTOR_SCHEMA"), QStringLiteral("K_PSCHEMA"), id, r.Schemas);
    InsertCodes(db, QStringLiteral("PODKLAD"), QStringLiteral("K_PODKLAD"), id, r.Sources);
    // The three reference-system lists go to three tables; a record without VerticalSystems, like
    // the address points, simply gets no VREFSYST rows.
    InsertCodes(db, QStringLiteral("REFSYST"), QStringLiteral("K_REF"), id, r.PlanarSystems);
    InsertCodes(db, QStringLiteral("VREFSYST"), QStringLiteral("K_REF_VYSK"), id, r.VerticalSystems);
    InsertCodes(db, QStringLiteral("NREFSYST"), QStringLiteral("K_REF_NREF"), id, r.IndirectSystems);

    // One ODKAZ row per link, with the link's kind in ODKAZ_TYP and the record id tying it to its
    // data set.
    for (const DemoLink& link : r.Links) {
        CatalogCreator::Insert(db, QStringLiteral("ODKAZ"),
                               {{QStringLiteral("ODKAZ_URL"), Text(link.Url)},
                                {QStringLiteral("ODKAZ_TXT"), Text(link.Text)},
                                {QStringLiteral("ID"), id},
                                {QStringLiteral("ODKAZ_TYP"), link.Kind}});
    }
    // datum takes the text form Moment produces, user_id the guarantee string and UserID the id of
    // whoever made that change, which may differ from the record's owner, as in the orthophoto's
    // second entry.
    for (const DemoChange& change : r.History) {
        CatalogCreator::Insert(db, QStringLiteral("HISTORIE"),
                               {{QStringLiteral("datum"), Moment(change.When)},
                                {QStringLiteral("ID"), id},
                                {QStringLiteral("user_id"), guarantee},
                                {QStringLiteral("UserID"), userIDs[change.By]}});
    }
}

// Returns the last record identifier used.
qint32 WriteDemoContent(const QSqlDatabase& db, const CatalogCreator::Options& options, qint32 adminID) {
    // Index 0 is the administrator id passed in; the loop fills 1 and 2 with the ids InsertUser
    // returns for the demo users, matching the Owner values.
    qint32 userIDs[3] = {adminID, 0, 0};
    for (int i = 0; i < 2; ++i) {
        userIDs[i + 1] = CatalogCreator::InsertUser(db, QString::fromLatin1(DemoUserNames[i]));
    }
    // Starting one below MinID makes the first record get MinID itself: with MinID 100 the eight
    // records take 100 to 107 and 107 is returned.
    qint32 id = options.MinID - 1;
    for (const DemoRecord& record : DemoRecords()) {
        ++id;
        InsertDemoRecord(db, record, id, options.Guarantee, userIDs);
    }
    return id;
}

} // namespace

// Takes the options by value and returns the copy with WriteDemoContent as the content writer and
// RecordsNeeded set to the number of sample records, cast to qint64.
CatalogCreator::Options DemoCatalog::WithSamples(CatalogCreator::Options options) {
    options.Content = WriteDemoContent;
    options.RecordsNeeded = static_cast<qint64>(DemoRecords().size());
    return options;
}

QString DemoCatalog::Path() {
    // A per-user data folder that does not depend on the application name the
    // caller happens to run under, so the tool and the tests agree on it.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // FileName is joined under a fixed subfolder of the generic data location, using "/" as the
    // separator Qt accepts on every platform.
    return dataHome + QStringLiteral("/Lumiskop/") + FileName;
}

// Returns nullopt with error set when a step fails; otherwise Path, CatalogCreated and
// SettingsWritten tell the caller what this call did. An existing file is used as it is, never
// overwritten or checked.
std::optional<DemoCatalog::Preparation> DemoCatalog::Prepare(QString& error) {
    Preparation result;
    result.Path = Path();
    const QFileInfo info(result.Path);
    // Only a missing file leads to creation, so a later run finds the file and goes straight to
    // the settings step.
    if (!info.exists()) {
        // mkpath also succeeds when the folder already exists, so only a real failure to create it
        // ends the call.
        if (!QDir().mkpath(info.absolutePath())) {
            error = QStringLiteral("Složku '%1' nelze vytvořit.").arg(info.absolutePath());
            return std::nullopt;
        }
        // Guarantee is set after WithSamples, and WriteDemoContent reads it from options.Guarantee
        // for the ID_User and user_id columns.
        CatalogCreator::Options options = WithSamples();
        options.Guarantee = Guarantee;
        // Create is handed the same error string and fills in its own message, so nothing is added
        // here on failure.
        if (!CatalogCreator::Create(result.Path, options, error)) {
            return std::nullopt;
        }
        result.CatalogCreated = true;
    }
    // Only a first run is pointed at the demo: a user who has chosen a
    // catalogue keeps it.
    if (!SettingsStore::HasSection(SettingsStore::DatabaseSection)) {
        // The value goes into its own group and is flushed with sync, so a write failure shows up
        // in status() before success is reported.
        const auto store = SettingsStore::Open();
        store->beginGroup(SettingsStore::DatabaseSection);
        store->setValue(QStringLiteral("DatabaseFile"), result.Path);
        store->endGroup();
        store->sync();
        if (store->status() != QSettings::NoError) {
            // The message names the settings file that could not be written; a catalogue created
            // above is left in place.
            error = QStringLiteral("Nastavení programu nelze zapsat do '%1'.").arg(store->fileName());
            return std::nullopt;
        }
        result.SettingsWritten = true;
    }
    // Also reached when nothing was needed: neither flag set means both the file and the settings
    // section already existed.
    return result;
}
