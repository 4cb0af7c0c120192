/*
 * Answers locale queries from one mutex-guarded map of field texts that starts with the US English
 * values. GetLocaleInfo reads it, while SetLocaleInfoValue and ResetLocaleInfo change it for all
 * later callers in the process.
 */
#include "platform/kernel/Locale.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/base/LastError.h"
#include "platform/kernel/TestHooks.h"

namespace {

constexpr LCID UsEnglish = 0x0409;

using LocaleFields = std::map<LCTYPE, std::optional<std::string>>;

LocaleFields DefaultFields()
{
    return {
        { LOCALE_SLIST, "," },
        { LOCALE_SDECIMAL, "." },
        { LOCALE_ILZERO, "1" },
        { LOCALE_SNEGATIVESIGN, "-" },
    };
}

struct LocaleState {
    std::mutex mutex;
    LocaleFields fields = DefaultFields();
};

LocaleState& State()
{
    static LocaleState state;
    return state;
}

} // namespace

int GetLocaleInfo(LCID locale, LCTYPE type, LPSTR buffer, int size)
{
    if ((locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT && locale != UsEnglish) || size < 0
        || (size > 0 && !buffer)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // The flag bit is dropped before the lookup, so a query with LOCALE_NOUSEROVERRIDE finds the
    // same entry as one without it.
    auto it = state.fields.find(type & ~LOCALE_NOUSEROVERRIDE);
    // A field set to null is kept as an empty optional and answers like a field that is not in the
    // map.
    if (it == state.fields.end() || !it->second) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    const std::string& value = *it->second;
    // The count includes the terminator: "," needs 2.
    int needed = int(value.size()) + 1;
    if (size == 0)
        return needed;
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    value.copy(buffer, value.size());
    buffer[value.size()] = 0;
    return needed;
}

namespace platform {

void SetLocaleInfoValue(LCTYPE type, const char* value)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.fields[type] = value ? std::optional<std::string>(value) : std::nullopt;
}

void ResetLocaleInfo()
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.fields = DefaultFields();
}

} // namespace platform
