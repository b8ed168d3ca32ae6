// lumiskop-catalog: creates new catalogue files, prepares the demo catalogue
// that ./run.sh opens on a first run and converts old Access catalogues.

#include "DemoCatalog.h"
#include "catalog/CatalogCreator.h"
#include "catalog/CatalogImporter.h"
#include "db/DbError.h"
#include "db/ServerLocation.h"
#include "jet/JetFile.h"
#include "jet/SourceError.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace {

// Exit codes: 0 done, 1 the work failed, 2 the command line is wrong.
constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;

// A single stream over standard output, created on first use and kept for the whole run, so every
// message goes through the same buffered stream in the order it is written.
QTextStream& Out() {
    static QTextStream stream(stdout);
    return stream;
}

// Callers flush Err after each message, so notices and progress lines show at once, ahead of
// anything later written to Out.
QTextStream& Err() {
    static QTextStream stream(stderr);
    return stream;
}

// The placeholders %1 to %4 take the default guarantor, the identifier range and the demo
// catalogue path, so the help text matches the defaults in use. main prints it to stdout for help
// and to stderr when no command is given.
QString Usage() {
    return QStringLiteral(
               "Použití:\n"
               "  lumiskop-catalog create SOUBOR|postgresql://... [--guarantor TEXT] [--min-id N] "
               "[--max-id N] [--demo]\n"
               "  lumiskop-catalog prepare-demo\n"
               "  lumiskop-catalog import STARY.mdb NOVY.lumiskop|postgresql://... [--password TEXT]\n"
               "  lumiskop-catalog upgrade SOUBOR|postgresql://...\n"
               "\n"
               "create        vytvoří nový katalog (existující soubor nepřepíše); na serveru PostgreSQL\n"
               "              založí databázi, nebo naplní existující prázdnou (heslo z PGPASSWORD\n"
               "              nebo ~/.pgpass)\n"
               "  --guarantor TEXT  kód garanta katalogu (výchozí %1)\n"
               "  --min-id N        první přidělený identifikátor záznamu (výchozí %2)\n"
               "  --max-id N        poslední přidělený identifikátor záznamu (výchozí %3)\n"
               "  --demo            přidá ukázkové uživatele a záznamy\n"
               "prepare-demo  vytvoří ukázkový katalog %4, pokud ještě není,\n"
               "              a při prvním spuštění na něj nasměruje nastavení programu\n"
               "import        převede starý katalog z databáze MS Access (Jet 4) do nového katalogu\n"
               "              (na serveru PostgreSQL jako create; heslo serveru z PGPASSWORD nebo "
               "~/.pgpass)\n"
               "  --password TEXT   heslo databáze MS Access; '-' je přečte ze standardního vstupu\n"
               "upgrade       doplní do existujícího katalogu, co mu oproti nově vytvořenému chybí\n"
               "              (rejstřík pro rychlé hledání podle klíčového slova); opakované spuštění\n"
               "              nic nemění\n")
        .arg(CatalogCreator::DefaultGuarantee)
        .arg(CatalogCreator::DefaultMinID)
        .arg(CatalogCreator::DefaultMaxID)
        .arg(DemoCatalog::Path());
}

// Returns ExitUsage so that a handler can end with return UsageError(...) in one step; the hint
// line points at the help text.
int UsageError(const QString& message) {
    Err() << "lumiskop-catalog: " << message << "\n"
          << "Nápověda: lumiskop-catalog --help\n";
    Err().flush();
    return ExitUsage;
}

int Failure(const QString& message) {
    Err() << "lumiskop-catalog: chyba: " << message << '\n';
    Err().flush();
    return ExitFailed;
}

// QString::toInt parses base 10 with an optional sign. Text such as "12a", an empty string or a
// number beyond the range of qint32 gives false. value is overwritten even then, but callers stop
// at once on false.
bool ParseIdentifier(const QString& text, qint32& value) {
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

// Options are applied in the order given. --demo passes the options gathered so far to
// WithSamples, so only options given before it are the ones it sees.
int Create(const QStringList& args) {
    QString path;
    CatalogCreator::Options options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool takesValue = arg == u"--guarantor" || arg == u"--min-id" || arg == u"--max-id";
        // The missing value is checked before args[++i] reads it, so a trailing "--min-id" becomes
        // a usage error instead of an index past the end.
        if (takesValue && i + 1 == args.size()) {
            return UsageError(QStringLiteral("Volba %1 vyžaduje hodnotu.").arg(arg));
        }
        if (arg == u"--guarantor") {
            options.Guarantee = args[++i];
        } else if (arg == u"--min-id") {
            if (!ParseIdentifier(args[++i], options.MinID)) {
                return UsageError(QStringLiteral("Hodnota --min-id '%1' není celé číslo.").arg(args[i]));
            }
        } else if (arg == u"--max-id") {
            if (!ParseIdentifier(args[++i], options.MaxID)) {
                return UsageError(QStringLiteral("Hodnota --max-id '%1' není celé číslo.").arg(args[i]));
            }
        } else if (arg == u"--demo") {
            options = DemoCatalog::WithSamples(options);
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            return UsageError(QStringLiteral("Neznámá volba '%1'.").arg(arg));
        } else if (path.isEmpty()) {
            path = arg;
        } else {
            return UsageError(QStringLiteral("Nadbytečný argument '%1'.").arg(arg));
        }
    }
    if (path.isEmpty()) {
        return UsageError(QStringLiteral("Chybí soubor katalogu."));
    }
    // CheckOptions returns an empty string when the options are acceptable. It runs after the
    // whole loop, so it checks the final values of --min-id and --max-id.
    if (const QString invalid = CatalogCreator::CheckOptions(options); !invalid.isEmpty()) {
        return UsageError(invalid);
    }
    // Notice is set after parsing, so replacing the options through --demo cannot drop it.
    options.Notice = [](const QString& text) {
        Err() << "lumiskop-catalog: upozornění: " << text << '\n';
        Err().flush();
    };
    QString error;
    if (ServerLocation::IsServerLocation(path)) {
        // The server's password comes from PGPASSWORD or ~/.pgpass, as for
        // every libpq program: never from the command line, where others see it.
        if (!CatalogCreator::CreateOnServer(path, QString(), options, error)) {
            return Failure(error);
        }
        // The success line shows the ServerLocation::Shown form of the location rather than the
        // argument as typed.
        path = ServerLocation::Shown(path);
    } else if (!CatalogCreator::Create(path, options, error)) {
        return Failure(error);
    }
    Out() << "Katalog vytvořen: " << path << '\n';
    return ExitOk;
}

int PrepareDemo(const QStringList& args) {
    if (!args.isEmpty()) {
        return UsageError(QStringLiteral("prepare-demo nemá žádné argumenty."));
    }
    QString error;
    const auto prepared = DemoCatalog::Prepare(error);
    if (!prepared) {
        return Failure(error);
    }
    // When both flags are false the demo was already in place; nothing is printed and the exit
    // code is still 0.
    if (prepared->CatalogCreated) {
        Out() << "Ukázkový katalog vytvořen: " << prepared->Path << '\n';
    }
    if (prepared->SettingsWritten) {
        Out() << "Nastavení programu ukazuje na ukázkový katalog (přihlášení: Admin, bez hesla).\n";
    }
    return ExitOk;
}

// Password given as "-" is read from the standard input, so that it need not
// stand on the command line where other users of the machine can see it.
QString ReadPassword(const QString& given) {
    // Only the exact text "-" reads standard input. readLine drops the line end and gives an empty
    // string at the end of input.
    if (given != u"-")
        return given;
    QTextStream in(stdin);
    return in.readLine();
}

int Import(const QStringList& args) {
    QStringList paths;
    QString password;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Options may stand among the paths. A repeated --password keeps the last value, and each
        // "-" reads one more line.
        if (arg == u"--password") {
            if (i + 1 == args.size())
                return UsageError(QStringLiteral("Volba %1 vyžaduje hodnotu.").arg(arg));
            password = ReadPassword(args[++i]);
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            return UsageError(QStringLiteral("Neznámá volba '%1'.").arg(arg));
        } else {
            paths << arg;
        }
    }
    // The first path is the Access source and the second is the new catalogue, in that order.
    if (paths.size() != 2)
        return UsageError(QStringLiteral("import potřebuje starý katalog (.mdb) a nový katalog."));

    // A progress line only for a person watching the terminal.
    CatalogImporter::Progress progress;
    // When stderr is not a terminal, progress stays empty; the importer is passed an empty
    // callback, and the final clear below is skipped.
    if (isatty(fileno(stderr))) {
        progress = [](const QString& table, qint64 done, qint64 total) {
            // \r returns to the start of the line, and the negative field width pads the table
            // name on the right to 16 characters. \x1b[K then erases what is left of an earlier,
            // longer line. For example "Osoby", 120 and 5000 give "Osoby           : 120 / 5000
            // řádků".
            Err() << QStringLiteral("\r%1: %2 / %3 řádků").arg(table, -16).arg(done).arg(total) << "\x1b[K";
            Err().flush();
        };
    }
    CatalogImporter::Report report;
    QString error;
    // A SourceError thrown while opening the source or during the import ends with exit code 1,
    // the same as a failure reported through error.
    try {
        const JetFile source(paths[0], password);
        if (!CatalogImporter::Import(source, paths[1], report, error, progress))
            return Failure(error);
    } catch (const SourceError& failure) {
        return Failure(failure.Text());
    }
    // Erases the progress line so that the report starts on a clean line.
    if (progress)
        Err() << "\r\x1b[K";
    Err().flush();
    Out() << CatalogImporter::ReportText(report) << "\nKatalog převeden: " << ServerLocation::Shown(paths[1])
          << '\n';
    return ExitOk;
}

// A progress line only for a person watching the terminal.
CatalogCreator::Progress ProgressLine(const QString& what) {
    // Returns an empty callback when stderr is not a terminal. Otherwise the lambda keeps its own
    // copy of what, so it stays valid after this call returns.
    if (!isatty(fileno(stderr)))
        return {};
    return [what](qint64 done, qint64 total) {
        Err() << QStringLiteral("\r%1: %2 / %3 záznamů").arg(what).arg(done).arg(total) << "\x1b[K";
        Err().flush();
    };
}

int Upgrade(const QStringList& args) {
    // Exactly one argument is accepted and it must not look like an option, although a lone "-"
    // still passes.
    if (args.size() != 1 || (args[0].startsWith(u'-') && args[0].size() > 1))
        return UsageError(QStringLiteral("upgrade potřebuje právě jeden katalog."));
    const CatalogCreator::Progress progress = ProgressLine(QStringLiteral("Rejstřík pro hledání"));
    QString done;
    QString error;
    // The server's password comes from PGPASSWORD or ~/.pgpass, as for create.
    const bool upgraded = CatalogCreator::Upgrade(args[0], QString(), progress, done, error);
    // The progress line is erased before either the failure or the success message, so neither is
    // printed over it.
    if (progress) {
        Err() << "\r\x1b[K";
        Err().flush();
    }
    if (!upgraded)
        return Failure(error);
    Out() << done << ' ' << ServerLocation::Shown(args[0]) << '\n';
    return ExitOk;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // mid(1) drops the program name, leaving the command followed by its own arguments.
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        Err() << Usage();
        Err().flush();
        return ExitUsage;
    }
    // takeFirst removes the command, so each handler sees only its own arguments.
    const QString command = args.takeFirst();
    if (command == u"--help" || command == u"-h" || command == u"help") {
        Out() << Usage();
        return ExitOk;
    }
    if (command == u"create") {
        return Create(args);
    }
    if (command == u"prepare-demo") {
        return PrepareDemo(args);
    }
    if (command == u"import") {
        return Import(args);
    }
    if (command == u"upgrade") {
        return Upgrade(args);
    }
    // Any other command is a usage error with exit code 2.
    return UsageError(QStringLiteral("Neznámý příkaz '%1'.").arg(command));
}
