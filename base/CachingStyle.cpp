#include "base/CachingStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// Drawings may reach a little beyond their rectangle (a selected tab's
// outline, for example): the cached pixmap keeps a margin around it.
constexpr int Margin = 4;

// Only a painter that moves (no scaling, rotation or clipping to a path) can take
// a copied pixmap for a drawing; printing and scaled renders draw directly.
bool CanCopyFor(const QPainter* painter) {
    return painter->transform().type() <= QTransform::TxTranslate && painter->opacity() == 1.0 &&
           painter->compositionMode() == QPainter::CompositionMode_SourceOver;
}

QString KeyOf(const char* element, const QStyleOption& option, qreal ratio, const QString& details) {
    return QStringLiteral("lumiskop-%1-%2x%3-%4-%5-%6-%7-%8")
        .arg(QLatin1String(element))
        .arg(option.rect.width())
        .arg(option.rect.height())
        .arg(uint(option.state))
        .arg(option.palette.cacheKey())
        .arg(int(option.direction))
        .arg(ratio)
        .arg(details);
}

// Draws through the cache: the drawing is made once into a transparent pixmap
// the size of the option's rectangle (plus the margin) and then copied.
template <typename Option, typename Draw>
void DrawCached(QPainter* painter, const Option& option, const QString& key, Draw draw) {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        const QSize size = option.rect.size() + QSize(2 * Margin, 2 * Margin);
        pixmap = QPixmap(size * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter cached(&pixmap);
        cached.setFont(painter->font());
        cached.setRenderHints(painter->renderHints());
        Option moved = option; // the style option's copy at the pixmap's origin
        moved.rect.moveTo(Margin, Margin);
        draw(&moved, &cached);
        cached.end();
        QPixmapCache::insert(key, pixmap);
    }
    painter->drawPixmap(option.rect.topLeft() - QPoint(Margin, Margin), pixmap);
}

} // namespace

void CachingStyle::Install() {
    QStyle* current = QApplication::style();
    if (!current || qobject_cast<CachingStyle*>(current))
        return;
    QStyle* base = QStyleFactory::create(current->name());
    if (base)
        QApplication::setStyle(new CachingStyle(base));
}

CachingStyle::CachingStyle(QStyle* base) : QProxyStyle(base) {}

void CachingStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (element != PE_FrameLineEdit || !frame || !CanCopyFor(painter) || option->rect.isEmpty()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const QString details = QStringLiteral("%1-%2-%3-%4")
                                .arg(frame->lineWidth)
                                .arg(frame->midLineWidth)
                                .arg(int(frame->features))
                                .arg(int(frame->frameShape));
    const QString key = KeyOf("frame", *option, ratio, details);
    DrawCached(painter, *frame, key, [&](const QStyleOptionFrame* moved, QPainter* cached) {
        QProxyStyle::drawPrimitive(element, moved, cached, widget);
    });
}

void CachingStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    if (element != CE_TabBarTabShape || !tab || !CanCopyFor(painter) || option->rect.isEmpty()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const QString details = QStringLiteral("%1-%2-%3-%4-%5-%6-%7")
                                .arg(int(tab->shape))
                                .arg(int(tab->position))
                                .arg(int(tab->selectedPosition))
                                .arg(int(tab->cornerWidgets))
                                .arg(int(tab->features))
                                .arg(tab->documentMode)
                                .arg(tab->row);
    const QString key = KeyOf("tab", *option, ratio, details);
    DrawCached(painter, *tab, key, [&](const QStyleOptionTab* moved, QPainter* cached) {
        QProxyStyle::drawControl(element, moved, cached, widget);
    });
}

QIcon CachingStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                 const QWidget* widget) const {
    // Icons asked for with an option may depend on it; those are made each time.
    if (option)
        return QProxyStyle::standardIcon(icon, option, widget);
    // Arrows and the like turn with the writing direction.
    const int key = int(icon) * 2 + (QGuiApplication::layoutDirection() == Qt::RightToLeft ? 1 : 0);
    auto found = icons_.constFind(key);
    if (found == icons_.constEnd())
        found = icons_.insert(key, QProxyStyle::standardIcon(icon, nullptr, widget));
    return *found;
}
