#include "app/views/PlainText.h"

#include <QAbstractButton>
#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QTextBoundaryFinder>
#include <QTextDocument>
#include <QTextLayout>

namespace tovalin {

namespace {

/// A mnemonic is marked by "&"; "&&" draws one.
QString withoutMnemonics(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return escaped;
}

bool isInvisibleLead(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Format;
}

} // namespace

void PlainText::show(QLabel& label, const QString& text)
{
    label.setTextFormat(Qt::PlainText);
    if (label.text() != text)
        label.setText(text);
    label.setAccessibleName(text);
}

void PlainText::show(QAbstractButton& button, const QString& text)
{
    const QString shown = withoutMnemonics(text);
    if (button.text() != shown)
        button.setText(shown);
    button.setAccessibleName(text);
}

void PlainText::show(QAction& action, const QString& text)
{
    action.setText(withoutMnemonics(text));
}

QString PlainText::toolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

void PlainText::setToolTip(QWidget& widget, const QString& text)
{
    const QString tip = toolTip(text);
    if (widget.toolTip() != tip)
        widget.setToolTip(tip);
    // Accessibility describes a widget by its tool tip unless told otherwise: an escaped one would
    // be read out with its markup. A reused widget drops the description of the text it showed before.
    const QString description = tip == text ? QString() : text;
    if (widget.accessibleDescription() != description)
        widget.setAccessibleDescription(description);
}

QString PlainText::firstGrapheme(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && isInvisibleLead(text.at(start)))
        ++start;
    if (start == text.size())
        return QString();
    const QString rest = text.mid(start);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, rest);
    const qsizetype end = graphemes.toNextBoundary();
    return rest.left(end > 0 ? end : rest.size());
}

QStringList PlainText::elidedLines(const QString& text, const QFont& font, int width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || maxLines < 1)
        return lines;
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() + 1 == maxLines) {
            // The last line takes the rest, cut at its end when the rest does not fit.
            const QString rest = text.mid(line.textStart()).trimmed();
            lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace tovalin
