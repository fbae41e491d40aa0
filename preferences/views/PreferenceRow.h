#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>
#include <string_view>

class QHBoxLayout;
class QLabel;

namespace tovalin {

class ElidedLabel;

/// One setting on a preferences page: an optional icon, the setting's name with an optional
/// caption under it, a flexible space, and the setting's control at the right end.
///
/// The page hands in the texts already translated. The title wraps; the caption stops after two
/// lines.
class PreferenceRow final : public QWidget {
public:
    /// No `icon`: no icon slot, the text starts at the leading edge. No `iconColor`: the accent
    /// colour.
    PreferenceRow(std::optional<std::string_view> icon, std::optional<QColor> iconColor = std::nullopt,
        QWidget* parent = nullptr);

    /// How far in from the row's leading edge the texts of a row with an icon start: the icon's
    /// slot and the gap after it. A note under such a row starts there too.
    static constexpr int iconSlot = 22;
    static constexpr int iconToText = 10;
    static constexpr int textInset = iconSlot + iconToText;

    void setTitle(const QString& title);
    /// Absent: no caption line.
    void setSubtitle(std::optional<QString> subtitle);
    /// The trailing control; the row takes it. Without one the row ends in its flexible space.
    void setControl(QWidget* control);

    QLabel* titleLabel() const { return m_title; }
    /// Null while the row has no caption.
    QLabel* subtitleLabel() const;
    /// Null without an icon.
    QLabel* iconLabel() const { return m_icon; }

private:
    QLabel* m_icon = nullptr;
    QLabel* m_title;
    ElidedLabel* m_subtitle;
    QHBoxLayout* m_row;
};

} // namespace tovalin
