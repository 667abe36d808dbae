#include "UpdatePolicy.h"
#include "Handle.h"

namespace {

UniqueKey OpenKey(HKEY root, const char* path, REGSAM access)
{
    UniqueKey key;
    if (::RegOpenKeyExA(root, path, 0, access, key.put()) != ERROR_SUCCESS) key.release();
    return key;
}

// A value of exactly this type and, for fixed-size types, this size; nothing otherwise.
std::optional<std::string> ReadValue(HKEY root, const char* path, const char* name, DWORD wantedType)
{
    UniqueKey key = OpenKey(root, path, KEY_QUERY_VALUE);
    if (!key) return std::nullopt;
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (::RegQueryValueExA(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != wantedType ||
        size > 4096)
        return std::nullopt;
    std::string bytes(size, '\0');
    if (::RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size) !=
            ERROR_SUCCESS ||
        type != wantedType)
        return std::nullopt;
    bytes.resize(size);
    return bytes;
}

std::string AsText(const std::optional<std::string>& value)
{
    if (!value) return {};
    return value->substr(0, value->find('\0'));
}

template <class T>
std::optional<T> AsNumber(const std::optional<std::string>& value)
{
    if (!value || value->size() != sizeof(T)) return std::nullopt;
    T number{};
    for (size_t i = sizeof(T); i-- > 0;) number = static_cast<T>((number << 8) | static_cast<uint8_t>((*value)[i]));
    return number;
}

bool WriteValue(const char* name, DWORD type, const void* data, DWORD size)
{
    UniqueKey key;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, kStateKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr) !=
        ERROR_SUCCESS) {
        key.release();
        return false;
    }
    return ::RegSetValueExA(key.get(), name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

} // namespace

UpdatePolicy ReadUpdatePolicy()
{
    UpdatePolicy policy;
    policy.disabled = AsNumber<uint32_t>(ReadValue(HKEY_LOCAL_MACHINE, kPolicyKey, "Disabled", REG_DWORD)) == 1u;
    policy.feedUrl = AsText(ReadValue(HKEY_LOCAL_MACHINE, kPolicyKey, "FeedUrl", REG_SZ));
    return policy;
}

uint64_t UnixTimeOf(const FILETIME& time)
{
    const uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    constexpr uint64_t kTicksPerSecond = 10000000;
    constexpr uint64_t k1601To1970Seconds = 11644473600;
    return ticks < k1601To1970Seconds * kTicksPerSecond ? 0 : ticks / kTicksPerSecond - k1601To1970Seconds;
}

uint64_t CurrentUnixTime()
{
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    return UnixTimeOf(now);
}

bool IsCheckDue(std::optional<uint64_t> lastCheck, uint64_t now)
{
    return !lastCheck || *lastCheck > now || now - *lastCheck >= kCheckIntervalSeconds;
}

std::optional<uint64_t> ReadLastCheck()
{
    return AsNumber<uint64_t>(ReadValue(HKEY_CURRENT_USER, kStateKey, "LastCheck", REG_QWORD));
}

bool WriteLastCheck(uint64_t when) { return WriteValue("LastCheck", REG_QWORD, &when, sizeof when); }

std::string ReadDeclinedVersion() { return AsText(ReadValue(HKEY_CURRENT_USER, kStateKey, "DeclinedVersion", REG_SZ)); }

bool WriteDeclinedVersion(const std::string& version)
{
    return WriteValue("DeclinedVersion", REG_SZ, version.c_str(), static_cast<DWORD>(version.size() + 1));
}
