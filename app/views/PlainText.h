#pragma once

#include <QString>

class QAbstractButton;
class QAction;
class QFont;
class QLabel;
class QWidget;

namespace tovalin {

/// Texts shown exactly as given. Names, bundle identifiers, titles and queries come from other
/// applications and from the user; Qt would read markup in a label's or a tool tip's text and
/// a mnemonic in a button's, so such a text could underline itself, load an image or lose its
/// "&". Every text of the program's views goes through here.
namespace PlainText {

/// Shows `text` as plain text and makes it the label's accessible name.
void show(QLabel& label, const QString& text);
/// Shows `text` with every "&" drawn (none makes a mnemonic) and makes it the accessible name.
void show(QAbstractButton& button, const QString& text);
/// The same for a menu entry.
void show(QAction& action, const QString& text);
/// A tool tip that reads as `text`. Qt takes a tool tip that looks like markup for markup; such
/// a text is escaped inside a paragraph that keeps its spaces and lines.
QString toolTip(const QString& text);
/// Gives `widget` that tool tip; Accessibility describes it by `text` either way.
void setToolTip(QWidget& widget, const QString& text);

/// The first user-perceived character, after any leading spaces and invisible format marks (a
/// direction mark, say): an emoji made of several code units stays whole. Empty when nothing is
/// left.
QString firstGrapheme(const QString& text);

/// `text` laid out in lines of `width` pixels, at most `maxLines` of them; when it needs more,
/// the last line ends in "…". Words are kept whole where they fit a line.
QStringList elidedLines(const QString& text, const QFont& font, int width, int maxLines);

} // namespace PlainText

} // namespace tovalin
