/*
 * Picks the singular or the general text key by count, then formats the text found with the
 * number.
 */
#include "app/CountedText.h"

#include "app/LocalizationManager.h"
#include "app/TextFormat.h"

namespace tovalin {

std::string countedText(const LocalizationManager& strings, std::string_view key, int64_t count)
{
    const std::string singular = std::string(key) + "_one";
    const bool one = count == 1 && strings.table().contains(singular);
    // The view points into `singular`, which has to live until `tr` returns.
    return formatText(strings.tr(one ? std::string_view(singular) : key), {count});
}

} // namespace tovalin
