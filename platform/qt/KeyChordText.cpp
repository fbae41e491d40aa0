/*
 * Turns a Qt key code and its modifiers into chord text. The key is named first, and a key without
 * a name ends the conversion, so modifiers alone never give a chord. The modifier prefixes then go
 * in front in a fixed order, whatever order they were pressed in.
 */
#include "platform/qt/KeyChordText.h"

#include <QKeySequence>
#include <QString>

namespace tovalin::qt {

namespace {

std::optional<std::string> keyName(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return std::string(1, static_cast<char>('a' + (key - Qt::Key_A)));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return std::string(1, static_cast<char>('0' + (key - Qt::Key_0)));
    // Counted from F1, so Key_F5 is 4 + 1 and gives "f5".
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return "f" + std::to_string(key - Qt::Key_F1 + 1);
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return "return";
    case Qt::Key_Escape:
        return "escape";
    case Qt::Key_Space:
        return "space";
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; the shift comes from the modifiers, so the chord reads
    // "shift+tab".
    case Qt::Key_Backtab:
        return "tab";
    case Qt::Key_Backspace:
        return "delete";
    case Qt::Key_Left:
        return "left";
    case Qt::Key_Right:
        return "right";
    case Qt::Key_Up:
        return "up";
    case Qt::Key_Down:
        return "down";
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
        return std::nullopt;
    default:
        break;
    }
    // Punctuation of the US layout names itself ("-", ",", "[").
    const QString text = QKeySequence(key).toString();
    // "+" is left out because it joins the parts of a chord.
    if (text.size() == 1 && text.at(0).unicode() < 0x80 && text.at(0).isPrint() && text != QStringLiteral("+"))
        return text.toLower().toStdString();
    return std::nullopt;
}

} // namespace

std::optional<std::string> chordText(int key, Qt::KeyboardModifiers modifiers)
{
    auto name = keyName(key);
    if (!name)
        return std::nullopt;
    std::string chord;
    if (modifiers & Qt::MetaModifier)
        chord += "ctrl+";
    if (modifiers & Qt::AltModifier)
        chord += "opt+";
    if (modifiers & Qt::ShiftModifier)
        chord += "shift+";
    // Appended last, just before the key: Ctrl+Shift+B gives "shift+cmd+b".
    if (modifiers & Qt::ControlModifier)
        chord += "cmd+";
    return chord + *name;
}

} // namespace tovalin::qt
