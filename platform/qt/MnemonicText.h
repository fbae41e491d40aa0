#pragma once

#include <QString>

namespace tovalin::qt {

/// A button's or menu entry's text as Qt draws it: "&&" draws one "&", a lone "&" marks the
/// next character as the mnemonic and is not drawn.
QString drawnMnemonicText(const QString& text);

} // namespace tovalin::qt
