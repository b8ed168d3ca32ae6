#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

// The desktop's style with the drawings it repeats most kept for reuse.
//
// An editor window shows some thirty line edits, a row of tabs and an MDI frame;
// the style draws each line edit's rounded, antialiased frame and each tab's
// shaded shape anew on every paint, and decodes the frame's title-bar icons
// for every new window. The frames and tab shapes are drawn once per size,
// state and palette into a pixmap (QPixmapCache, so the memory stays bounded)
// and copied from there; the standard icons are made once. What is shown is
// the same as the style's own drawing.
class CachingStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Wraps the style the application uses now; the application owns it.
    static void Install();

    explicit CachingStyle(QStyle* base = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    mutable QHash<int, QIcon> icons_;
};
