/*
 * Skips each marking "&" and copies the character after it, so "A && &B" gives "A & B".
 */
#include "platform/qt/MnemonicText.h"

namespace tovalin::qt {

QString drawnMnemonicText(const QString& text)
{
    QString drawn;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && ++i == text.size())
            break;
        drawn += text.at(i);
    }
    return drawn;
}

} // namespace tovalin::qt
