// The caching style must draw exactly what the style it wraps draws: line-edit
// frames and tabs in every state they show, and draw anew when a state or the
// palette changes instead of copying a stale drawing.
#include "base/CachingStyle.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

// A small panel with line edits of two sizes (one read-only, one disabled) and
// a tab bar, as an editor page shows them.
std::unique_ptr<QWidget> MakePanel(QStyle* style, bool focusFirst) {
    auto panel = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(panel.get());
    auto* tabs = new QTabBar;
    for (const char* caption : {"&Identifikace", "&Popis", "Získání (užití)"})
        tabs->addTab(QString::fromUtf8(caption));
    tabs->setCurrentIndex(1);
    layout->addWidget(tabs);
    for (int i = 0; i < 3; ++i) {
        auto* edit = new QLineEdit(QStringLiteral("Vodní toky %1").arg(i));
        edit->setFixedWidth(120 + 40 * i);
        edit->setReadOnly(i == 1);
        edit->setEnabled(i != 2);
        layout->addWidget(edit);
    }
    const auto children = panel->findChildren<QWidget*>();
    panel->setStyle(style);
    for (QWidget* child : children)
        child->setStyle(style);
    panel->resize(360, 200);
    if (focusFirst) {
        // Focus is painted from the widget's state, as in a shown window.
        panel->findChild<QLineEdit*>()->setAttribute(Qt::WA_WState_Visible);
        QApplication::setActiveWindow(panel.get());
        panel->findChild<QLineEdit*>()->setFocus();
    }
    return panel;
}

// The largest difference of one colour channel between two images of one size.
int LargestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

} // namespace

class TestCachingStyle : public QObject {
    Q_OBJECT

private slots:
    void drawsWhatTheWrappedStyleDraws_data() {
        QTest::addColumn<bool>("focused");
        QTest::addColumn<QColor>("window"); // an invalid colour keeps the style's palette
        QTest::newRow("plain") << false << QColor();
        QTest::newRow("focused") << true << QColor();
        QTest::newRow("other palette") << false << QColor(Qt::darkCyan);
    }
    void drawsWhatTheWrappedStyleDraws() {
        QFETCH(bool, focused);
        QFETCH(QColor, window);
        std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
        CachingStyle caching(QStyleFactory::create(QStringLiteral("Fusion")));
        const auto paint = [&](QStyle* style) {
            auto panel = MakePanel(style, focused);
            if (window.isValid()) {
                QPalette palette = panel->palette();
                palette.setColor(QPalette::Window, window);
                panel->setPalette(palette);
            }
            return panel->grab().toImage();
        };
        const QImage expected = paint(plain.get());
        // Twice: the first drawing fills the cache, the second copies from it.
        for (int pass = 0; pass < 2; ++pass) {
            const QImage drawn = paint(&caching);
            QCOMPARE(drawn.size(), expected.size());
            // Antialiased edges blended once over a transparent pixmap and once over
            // the page may differ by a rounding step.
            QVERIFY2(LargestDifference(drawn, expected) <= 2,
                     qPrintable(QStringLiteral("pass %1").arg(pass)));
        }
    }

    void standardIconsAreMadeOnce() {
        CachingStyle caching(QStyleFactory::create(QStringLiteral("Fusion")));
        const QIcon first = caching.standardIcon(QStyle::SP_TitleBarCloseButton);
        const QIcon again = caching.standardIcon(QStyle::SP_TitleBarCloseButton);
        QVERIFY(!first.isNull());
        QCOMPARE(again.cacheKey(), first.cacheKey());
        QVERIFY(caching.standardIcon(QStyle::SP_TitleBarMinButton).cacheKey() != first.cacheKey());
    }
};

QTEST_MAIN(TestCachingStyle)
#include "tst_cachingstyle.moc"
