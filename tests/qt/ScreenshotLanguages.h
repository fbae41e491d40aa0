#pragma once

#include "app/AppLanguage.h"

#include <QString>

#include <array>

namespace tovalin::testing {

/// Every language the program speaks, English first: each screenshot set is made in all of them
/// and checked for cut-off texts and overlapping panels in each.
inline constexpr std::array<AppLanguage, 9> screenshotLanguages{AppLanguage::en, AppLanguage::de, AppLanguage::ja,
    AppLanguage::zh, AppLanguage::zhHant, AppLanguage::ko, AppLanguage::fr, AppLanguage::es, AppLanguage::pt};

/// The language's part of a screenshot's file name ("en", "zh-Hant", …).
inline QString screenshotCode(AppLanguage language)
{
    const auto raw = rawValue(language);
    return QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size()));
}

} // namespace tovalin::testing
