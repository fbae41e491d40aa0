#pragma once

#include <QLabel>
#include <QTextLayout>
#include <QTextOption>
#include <QWidget>

#include <string>
#include <vector>

namespace tovalin::testing {

/// The wrapped texts shown under `root` whose last line holds at most one letter or digit: one
/// letter alone (with the marks that close the sentence), which a reader of a language set
/// without spaces, where a line may break between any two characters, sees at once; or only
/// symbols and punctuation, such as "⌘." or "「｜」。", cut off from the words they belong to.
inline std::vector<std::string> textWidows(const QWidget& root)
{
    std::vector<std::string> widows;
    for (const auto* label : root.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&root) || !label->wordWrap() || label->text().isEmpty())
            continue;
        QTextLayout layout(label->text(), label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine last;
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(label->contentsRect().width());
            last = line;
            ++lines;
        }
        layout.endLayout();
        if (lines < 2)
            continue;
        int letters = 0;
        int marks = 0;
        for (const QChar c : label->text().mid(last.textStart(), last.textLength())) {
            if (c.isLetterOrNumber())
                ++letters;
            else if (!c.isSpace() && c.category() != QChar::Other_Format)
                ++marks;
        }
        if (letters == 1 || (letters == 0 && marks > 0))
            widows.push_back(label->text().toStdString());
    }
    return widows;
}

} // namespace tovalin::testing
