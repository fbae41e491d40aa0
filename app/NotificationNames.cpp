#include "app/NotificationNames.h"

#include "app/Environment.h"

namespace tovalin {

// Copies the name into a string for the current environment's centre.
void postNotification(std::string_view name)
{
    Environment::current().notifications().post(std::string(name));
}

} // namespace tovalin
