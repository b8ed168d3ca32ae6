// Creates a benchmark catalogue: lumiskop-bench-catalog <file or postgresql://...> [records]
#include "CatalogGenerator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

// A run where Generate succeeds exits with 0, a run without a location exits with 2, and a run
// where Generate fails exits with 1.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() < 2) {
        err << "Použití: lumiskop-bench-catalog <soubor nebo postgresql://...> [počet záznamů]\n";
        return 2;
    }
    CatalogGenerator::Options options;
    if (args.size() > 2)
        options.Records = args[2].toInt();
    QElapsedTimer timer;
    // The timer starts just before Generate, so the time printed covers the whole generation.
    timer.start();
    QString error;
    if (!CatalogGenerator::Generate(args[1], options, error)) {
        err << error << '\n';
        return 1;
    }
    out << "Vytvořeno " << options.Records << " záznamů za " << timer.elapsed() << " ms: " << args[1] << '\n';
    return 0;
}
