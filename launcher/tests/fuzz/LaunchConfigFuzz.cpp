// libFuzzer target: the configuration reader and the value tokenizer on
// arbitrary bytes. The document is read as Calvetta reads it, every key
// Calvetta looks up is fetched, and the list values go through the tokenizer;
// the input's raw bytes also go to the tokenizer as UTF-16 units. Besides the
// sanitizers' findings, a token that breaks the tokenizer's rules (empty, a
// NUL inside, a quote in it) ends the run.
#include "LaunchConfig.h"
#include "Tokenizer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int32_t checkToken(const char* token, int32_t length) {
    if (length <= 0 || std::strlen(token) != std::size_t(length) || std::memchr(token, '"', std::size_t(length)))
        std::abort();
    return 0;
}

struct Key {
    const char16_t* section;
    const char16_t* key;
    bool list;
};

constexpr Key kKeys[] = {
    {u"", u"WorkingDir", false},      {u"Console", u"AwaitKeyStrokeOnExit", false},
    {u"Console", u"InitiallyVisible", false}, {u"VM", u"JrePath", false},
    {u"VM", u"Args", true},           {u"VM", u"Classpath", true},
    {u"VM", u"IgnoreUnrecognizedOptions", false}, {u"Entry", u"Class", false},
    {u"Entry", u"Method", false},     {u"Entry", u"Args", true},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        Calvetta::LaunchConfig config;
        if (config.loadData(reinterpret_cast<const char*>(data), size) == 0) {
            for (const Key& k : kKeys) {
                const char16_t* value = config.value(k.section, k.key);
                if (value && k.list) Calvetta::forEachToken(u"fuzzing", value, checkToken);
                config.boolValue(k.section, k.key, true);
            }
        }
    }
    std::u16string units(size / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
    Calvetta::forEachToken(u"fuzzing", units.c_str(), checkToken);
    return 0;
}
