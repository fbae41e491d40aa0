/*
 * Paints the simulated screens and works out where the open menu and its entries lie. The canvas
 * paints the screens one by one, with menus and status items only on the screen that holds the
 * status items. The open menu is painted separately by the child layer, which stands above the
 * windows. openMenu() builds its layout afresh on each call, and painting, mouse presses and
 * openMenuTexts() take their rectangles from it, so a change in layoutMenu() reaches what is drawn
 * and what is clicked together.
 */
#include "platform/qt/DesktopCanvas.h"

#include "platform/qt/StatusItemFace.h"
#include "platform/sim/TextMetrics.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace tovalin::qt {

namespace {

const QColor kBarColor(246, 246, 248, 225);
const QColor kBarText(20, 20, 20);
// Opaque, as the system's menus are: nothing behind shows through between the entries.
const QColor kMenuBackground(250, 250, 250);
const QColor kMenuDisabled(150, 150, 150);

QFont barFont(QFont font, bool bold = false, int pixels = 13)
{
    // Size and weight are both set each time, so a caller can pass the painter's current font
    // without inheriting a bold face or another size from the previous text.
    font.setPixelSize(pixels);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

/// An entry's key equivalent as the menu shows it ("⌥⌘R"); empty without one.
QString keyEquivalentText(const platform::MenuItem& item)
{
    if (item.keyEquivalent.empty())
        return {};
    // An entry that states no modifiers gets Command; a mask given as 0 is kept as it is.
    const uint64_t mask = item.keyEquivalentModifierMask.value_or(platform::ModifierFlags::command);
    return QString::fromStdString(platform::ModifierFlags::glyphText(mask))
        + QString::fromStdString(item.keyEquivalent).toUpper();
}

} // namespace

void DesktopCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The canvas is the bounding rectangle of the screens, so screens of unequal size leave
    // corners that only this fill covers.
    painter.fillRect(rect(), QColor(40, 40, 44));
    const auto barScreen = m_desktop.screens().statusItemScreen();
    for (const auto& screen : m_desktop.screens().screens())
        paintScreen(painter, screen, barScreen && barScreen->id == screen.id);
}

DesktopCanvas::MenuLayer::MenuLayer(DesktopCanvas& canvas)
    : QWidget(&canvas)
    , m_canvas(canvas)
{
    // The pointer reaches the canvas below, which handles a click on the menu.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void DesktopCanvas::MenuLayer::paintEvent(QPaintEvent*)
{
    if (auto menu = m_canvas.openMenu()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_canvas.paintOpenMenu(painter, *menu);
    }
}

void DesktopCanvas::paintScreen(QPainter& painter, const platform::Screen& screen, bool withBar)
{
    const QRect area = screenRect(screen);
    QLinearGradient wallpaper(area.topLeft(), area.bottomRight());
    wallpaper.setColorAt(0.0, QColor(58, 96, 155));
    wallpaper.setColorAt(1.0, QColor(139, 84, 140));
    painter.fillRect(area, wallpaper);

    // The Dock, where the visible frame leaves room for it.
    const double dock = screen.visibleFrame.minY() - screen.frame.minY();
    if (dock > 0) {
        // The strip keeps 4 points clear above and below and takes the middle three fifths of the
        // screen. A Dock room of 70 on a screen 1440 wide gives a strip 62 high and 864 wide,
        // starting 288 from the left.
        const QRect strip = toSurface(platform::Rect(screen.frame.minX() + screen.frame.width() * 0.2,
            screen.frame.minY() + 4, screen.frame.width() * 0.6, dock - 8));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 70));
        painter.drawRoundedRect(strip, 14, 14);
    }

    // paintMenus() and openMenu() work out the bar's height by the same rule. The three must
    // agree, or the titles and the open menu no longer meet the bar's lower edge.
    const double barHeight = std::max(screen.menuBarHeight(), m_desktop.screens().statusBarThickness());
    const QRect bar = toSurface(
        platform::Rect(screen.frame.minX(), screen.frame.maxY() - barHeight, screen.frame.width(), barHeight));
    painter.fillRect(bar, kBarColor);

    if (withBar) {
        paintMenus(painter, screen);
        for (const auto& item : m_desktop.statusBar().orderedItems()) {
            // The same test as in itemAt(), so the items drawn are the ones that can be clicked.
            if (item->placement() == sim::ItemPlacement::shown)
                paintItem(painter, *item);
        }
    }

    // The camera housing hides whatever lies behind it.
    if (screen.auxiliaryTopLeftArea && screen.auxiliaryTopRightArea) {
        // The housing is the gap between the two auxiliary areas: a left one ending at 620 and a
        // right one starting at 820 give a notch 200 wide.
        const double left = screen.auxiliaryTopLeftArea->maxX();
        const double right = screen.auxiliaryTopRightArea->minX();
        const double height = std::max(screen.safeAreaInsets.top, screen.auxiliaryTopLeftArea->height());
        const QRect notch = toSurface(platform::Rect(left, screen.frame.maxY() - height, right - left, height));
        QPainterPath path;
        // The shape starts 10 pixels above the notch, which puts its upper corners, of radius 9,
        // beyond the screen's top edge; only the lower two look rounded.
        path.addRoundedRect(QRectF(notch).adjusted(0, -10, 0, 0), 9, 9);
        painter.setPen(Qt::NoPen);
        painter.fillPath(path, Qt::black);
    }

    painter.setPen(QColor(255, 255, 255, 140));
    painter.setFont(barFont(painter.font(), false, 11));
    // The bottom is raised by the Dock's room as well, so the name stands above the strip: a Dock
    // of 70 puts it 78 pixels up.
    painter.drawText(area.adjusted(10, 0, -10, -8 - static_cast<int>(dock)), Qt::AlignLeft | Qt::AlignBottom,
        QString::fromStdString(screen.localizedName));
}

void DesktopCanvas::paintMenus(QPainter& painter, const platform::Screen& screen)
{
    const auto& options = m_desktop.scenario().options;
    const double barHeight = std::max(screen.menuBarHeight(), m_desktop.screens().statusBarThickness());
    const double top = screen.frame.maxY();
    const double shownRight = m_desktop.statusBar().shownMenusRight();
    painter.save();
    // Titles past the right limit are cut off here. A limit left of the screen's edge gives an
    // empty clip rather than a negative width.
    painter.setClipRect(toSurface(platform::Rect(
        screen.frame.minX(), top - barHeight, std::max(0.0, shownRight - screen.frame.minX()), barHeight)));
    // The system menu's mark is drawn, not set in type: no bold face has the dot, and falling back
    // to one that does would load a whole CJK face for one glyph.
    const QRect systemMenu
        = toSurface(platform::Rect(screen.frame.minX(), top - barHeight, options.systemMenuWidth, barHeight));
    const int dot = std::min(10, systemMenu.height() - 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBarText);
    // QRect::center() names a whole pixel, and the added 0.5 moves to the middle of that pixel.
    painter.drawEllipse(
        QRectF(systemMenu.center().x() - dot / 2.0 + 0.5, systemMenu.center().y() - dot / 2.0 + 0.5, dot, dot));
    painter.setPen(kBarText);

    // Both stay empty when no application owns the bar or its bundle is not known to the
    // workspace, and then only the system menu's mark is drawn.
    std::vector<std::string> titles;
    std::optional<double> fixedWidth;
    if (auto bundle = m_desktop.workspace().menuBarOwnerBundle()) {
        if (const auto* app = m_desktop.workspace().app(*bundle)) {
            titles = app->setup.menus;
            fixedWidth = app->setup.menusWidth;
        }
    }
    // With no titles this can be 0, and the scale then stays 1 instead of dividing by it. A stated
    // width of 340, a system menu of 40 and a natural width of 200 give 300 / 200 = 1.5, so a
    // title that would take 60 gets 90.
    const double natural = sim::menusWidth(titles, options);
    // An application that states its menus' width gets its titles spread over that width.
    const double scale
        = fixedWidth && natural > 0 ? std::max(0.0, *fixedWidth - options.systemMenuWidth) / natural : 1.0;
    double x = screen.frame.minX() + options.systemMenuWidth;
    for (size_t i = 0; i < titles.size(); ++i) {
        // Measured with the simulation's own text widths at 13, the default size of barFont(), and
        // not with the painter's font, so the titles advance as the simulation reckons them.
        const double width = (sim::textWidth(titles[i], 13.0, options) + 2.0 * options.menuTitlePadding) * scale;
        painter.setFont(barFont(painter.font(), i == 0));
        painter.drawText(toSurface(platform::Rect(x, top - barHeight, width, barHeight)), Qt::AlignCenter,
            QString::fromStdString(titles[i]));
        x += width;
    }
    painter.restore();
}

void DesktopCanvas::paintItem(QPainter& painter, const sim::SimulatedStatusItem& item)
{
    const QRect area = toSurface(item.committedFrame());
    painter.save();
    painter.setClipRect(area);
    // Another program's item is drawn from its label alone; only this program's items go on to the
    // button's face below.
    if (!item.owner().ownProcess) {
        const QString label = QString::fromStdString(item.owner().label);
        painter.setFont(barFont(painter.font()));
        if (painter.fontMetrics().horizontalAdvance(label) <= area.width()) {
            painter.setPen(kBarText);
            painter.drawText(area, Qt::AlignCenter, label);
        } else {
            // Too narrow for its name: an icon-like tile with the initial.
            const int side = std::min(area.height() - 6, 16);
            // The tile leaves room above and below in a low bar: an area 24 high gives a side of
            // 16, one 18 high a side of 12.
            const QRect tile(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(60, 60, 67));
            painter.drawRoundedRect(tile, 4, 4);
            painter.setPen(Qt::white);
            // Regular weight: a bold initial outside Latin would load a whole bold CJK face for it.
            painter.setFont(barFont(painter.font(), false, 11));
            painter.drawText(tile, Qt::AlignCenter, label.left(1).toUpper());
        }
        painter.restore();
        return;
    }

    const auto& button = *item.button();
    // Opacity affects the drawing only. itemAt() does not look at it, so a fully faded item still
    // takes clicks.
    painter.setOpacity(std::clamp(button.alphaValue(), 0.0, 1.0));
    const StatusItemFace face = statusItemFace(button, devicePixelRatioF());
    painter.setPen(face.color);
    painter.setFont(barFont(painter.font(), face.bold, face.pixels));
    // A face is drawn in one of three ways, tried in this order: a rule, text alone, or a picture
    // with optional text. A rule wins over any picture or text the face also carries.
    if (face.ruleWidth > 0) {
        // As tall as the font's line, on whole pixels so it stays crisp.
        const double height = std::round(face.pixels * 1.1);
        // With centre pixel 104 and a rule 1 wide, 104.5 - 0.5 puts the left edge on 104. A face
        // of 13 pixels gives a height of 14.3, rounded to 14.
        const double left = std::round(area.center().x() + 0.5 - face.ruleWidth / 2);
        painter.fillRect(
            QRectF(left, std::round(area.center().y() + 0.5 - height / 2), face.ruleWidth, height), face.color);
        painter.restore();
        return;
    }
    if (face.picture.isNull()) {
        painter.drawText(area, Qt::AlignCenter, face.text);
        painter.restore();
        return;
    }
    // The picture, then the title after it, centred together.
    const QSize picture = face.picture.deviceIndependentSize().toSize();
    const int gap = face.text.isEmpty() ? 0 : 4;
    const int textWidth = face.text.isEmpty() ? 0 : painter.fontMetrics().horizontalAdvance(face.text);
    // The picture counts in device-independent size, so 32 pixels at ratio 2 are 16 here. With a
    // gap of 4, a title of 30 and centre pixel 100, the whole is 50 wide: the picture starts at
    // 101 - 25 = 76 and the title at 96.
    const int left = area.center().x() + 1 - (picture.width() + gap + textWidth) / 2;
    painter.drawPixmap(QPoint(left, area.center().y() + 1 - picture.height() / 2), face.picture);
    if (textWidth > 0) {
        painter.drawText(QRect(left + picture.width() + gap, area.top(), textWidth, area.height()),
            Qt::AlignVCenter | Qt::AlignLeft, face.text);
    }
    painter.restore();
}

DesktopCanvas::OpenMenu DesktopCanvas::layoutMenu(const platform::Menu& menu, QPoint topLeft, bool own) const
{
    OpenMenu out;
    out.ownMenu = own;
    const QFontMetrics metrics(barFont(font()));
    // Room for the check mark before the title, and for the key equivalent after it.
    constexpr int titleLeft = 22;
    constexpr int titleRight = 8;
    constexpr int keysRight = 10;
    constexpr int titleToKeys = 16;
    int width = 160;
    // The width needs a pass of its own, because every row is as wide as the widest entry asks for
    // and the key equivalents are placed from the right edge.
    for (const auto& item : menu.items()) {
        if (item.isSeparator)
            continue;
        const int title = metrics.horizontalAdvance(QString::fromStdString(item.title));
        const QString keys = keyEquivalentText(item);
        const int beside = keys.isEmpty() ? titleRight : titleToKeys + metrics.horizontalAdvance(keys) + keysRight;
        // A title of 100 with keys of 60 needs 22 + 100 + 16 + 60 + 10 = 208, more than 100 + 80
        // and the least width of 160, so the menu is 208 wide.
        width = std::max({width, title + 80, titleLeft + title + beside});
    }
    // Five pixels stay free above the first row and, in out.rect, below the last: three entries
    // and a separator make 5 + 66 + 9 + 5 = 85.
    int y = topLeft.y() + 5;
    for (const auto& item : menu.items()) {
        const int height = item.isSeparator ? 9 : 22;
        MenuRow row{QRect(topLeft.x(), y, width, height), item, {}, keyEquivalentText(item), {}};
        row.titleRoom = row.rect.adjusted(titleLeft, 0, -titleRight, 0);
        if (!row.keys.isEmpty()) {
            const int keysWidth = metrics.horizontalAdvance(row.keys);
            // right() is the row's last pixel, hence the + 1. In a row from 0 to 207, keys of 60
            // take 138 to 197 and leave 10 pixels free; the title's room then ends at 122.
            row.keysRoom = QRect(row.rect.right() - keysRight - keysWidth + 1, y, keysWidth, height);
            row.titleRoom.setRight(row.keysRoom.left() - titleToKeys);
        }
        out.rows.push_back(row);
        y += height;
    }
    out.rect = QRect(topLeft.x(), topLeft.y(), width, y + 5 - topLeft.y());
    // Keep the menu on the canvas.
    const int overflow = out.rect.right() - this->width() + 1;
    // Every rectangle moves by the same amount, or clicks and texts would part from the panel. On
    // a canvas 1440 wide, a menu 208 wide at 1300 ends at 1507, so it moves 68 to the left and
    // ends at 1439.
    if (overflow > 0) {
        out.rect.translate(-overflow, 0);
        for (auto& row : out.rows) {
            row.rect.translate(-overflow, 0);
            row.titleRoom.translate(-overflow, 0);
            row.keysRoom.translate(-overflow, 0);
        }
    }
    return out;
}

std::vector<DesktopCanvas::MenuText> DesktopCanvas::openMenuTexts() const
{
    std::vector<MenuText> texts;
    const auto menu = openMenu();
    if (!menu)
        return texts;
    for (const auto& row : menu->rows) {
        if (row.item.isSeparator)
            continue;
        // Disabled entries are listed too; only separators are left out.
        texts.push_back({QString::fromStdString(row.item.title), row.titleRoom, barFont(font())});
        if (!row.keys.isEmpty())
            texts.push_back({row.keys, row.keysRoom, barFont(font())});
    }
    return texts;
}

std::optional<DesktopCanvas::OpenMenu> DesktopCanvas::openMenu() const
{
    const auto barScreen = m_desktop.screens().statusItemScreen();
    if (!barScreen)
        return std::nullopt;
    const double barHeight = std::max(barScreen->menuBarHeight(), m_desktop.screens().statusBarThickness());
    const int below = toSurface(barScreen->frame).top() + static_cast<int>(std::lround(barHeight));
    // This program's tracked menu comes before another program's open one, so at most one menu is
    // laid out.
    if (auto menu = m_desktop.menuTracker().trackedMenu()) {
        // Opened by a click, so it hangs under the pointer.
        const QRect pointer = toSurface(platform::Rect(m_desktop.input().mouseLocation(), platform::Size{}));
        // The flag tells mousePressEvent() that a click is to choose an entry or close the menu.
        return layoutMenu(*menu, QPoint(pointer.left() - 10, below), true);
    }
    if (const auto& label = m_desktop.openForeignMenu()) {
        // When the item can no longer be found or has no menu, nothing counts as open.
        if (auto item = m_desktop.statusBar().find(*label); item && item->menu())
            return layoutMenu(*item->menu(), QPoint(toSurface(item->committedFrame()).left(), below), false);
    }
    return std::nullopt;
}

void DesktopCanvas::paintOpenMenu(QPainter& painter, const OpenMenu& menu)
{
    painter.save();
    painter.setPen(QColor(0, 0, 0, 50));
    painter.setBrush(kMenuBackground);
    painter.drawRoundedRect(menu.rect, 6, 6);
    for (const auto& row : menu.rows) {
        if (row.item.isSeparator) {
            painter.setPen(QColor(0, 0, 0, 40));
            painter.drawLine(row.rect.left() + 8, row.rect.center().y(), row.rect.right() - 8, row.rect.center().y());
            continue;
        }
        // Set anew for each entry, since a separator or a key equivalent before it leaves its own
        // pen behind.
        painter.setPen(row.item.isEnabled ? kBarText : kMenuDisabled);
        painter.setFont(barFont(painter.font()));
        // The mark stands in the 22 pixels that layoutMenu() keeps before each title, so a checked
        // title lines up with the others.
        if (row.item.isOn)
            painter.drawText(row.rect.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("✓"));
        painter.drawText(row.titleRoom, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(row.item.title));
        if (!row.keys.isEmpty()) {
            painter.setPen(kMenuDisabled);
            painter.drawText(row.keysRoom, Qt::AlignRight | Qt::AlignVCenter, row.keys);
        }
    }
    painter.restore();
}

} // namespace tovalin::qt
