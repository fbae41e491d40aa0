#pragma once

#include <QWidget>

namespace tovalin {

class ViewMakers;

/// What the preferences window shows until its pages exist: an empty page in the window's
/// background colour, under the window's title.
class PreferencesWindowPage final : public QWidget {
public:
    explicit PreferencesWindowPage(QWidget* parent = nullptr);

    /// Makes the preferences window host this page.
    static void install(ViewMakers& makers);
};

} // namespace tovalin
