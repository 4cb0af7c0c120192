/*
 * Turns a scrambled block of text into lines that can be fetched by number, and holds one prepared
 * list between two calls. PrepareCreditsList unscrambles, checks and stores it in g_prepared;
 * TakeCreditsList moves it out, so each taking needs a new preparation. Plain is used only in
 * constant expressions, which make the scrambled bytes and check the sum.
 */
#include "uiframework/CreditsList.h"

#include <array>
#include <optional>

namespace {

// The names, one a line, in alphabetical order (the ticker's letter jump relies on it); stored
// only in their scrambled form.
constexpr char Plain[] = "Ada Brenner\n"
                         "Bruno Castell\n"
                         "Chiara Dunmore\n"
                         "Elif Farrow\n"
                         "Goran Hale\n"
                         "Ines Jarvik\n"
                         "Kofi Lindqvist\n"
                         "Mira Okonde\n"
                         "Nils Ostrander\n"
                         "Petra Quill\n"
                         "Rafael Sorensen\n"
                         "Tomas Urquhart\n"
                         "Wen Yardley\n"
                         "Yusuf Zelenko";
constexpr size_t PlainSize = sizeof Plain - 1;
constexpr unsigned char Key = 0xA7;
constexpr uint16_t Sum = 0x41C7;

constexpr std::array<unsigned char, PlainSize> Scramble()
{
    std::array<unsigned char, PlainSize> out {};
    for (size_t i = 0; i < PlainSize; ++i)
        out[i] = static_cast<unsigned char>(static_cast<unsigned char>(Plain[i]) ^ Key);
    return out;
}

// Has to add as UnscrambleCreditsList does: bytes from 0x80 up count as negative, and the total
// wraps at 16 bits.
constexpr uint16_t SignedByteSum(const char* text, size_t size)
{
    uint16_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum = static_cast<uint16_t>(sum + static_cast<signed char>(text[i]));
    return sum;
}
// A change to the names needs a new Sum, or the build stops here.
static_assert(SignedByteSum(Plain, PlainSize) == Sum, "the stored sum must match the names");

constexpr std::array<unsigned char, PlainSize> Scrambled = Scramble();

std::optional<CreditsNames> g_prepared;

} // namespace

std::string CreditsNames::Line(int i) const
{
    if (i < 0 || i >= count)
        return {};
    return std::string(text.data() + offsets[size_t(i)], offsets[size_t(i) + 1] - 1 - offsets[size_t(i)]);
}

bool UnscrambleCreditsList(
    const unsigned char* blob, size_t size, unsigned char key, uint16_t sum, CreditsNames& names)
{
    names = CreditsNames {};
    // The last offset is size + 1 and must fit in 16 bits.
    if (size + 1 > 0xFFFF)
        return false;
    std::vector<char> text(size + 1, '\0');
    uint16_t total = 0;
    for (size_t i = 0; i < size; ++i) {
        text[i] = static_cast<char>(blob[i] ^ key);
        total = static_cast<uint16_t>(total + static_cast<signed char>(text[i]));
    }
    if (total != sum)
        return false;
    std::vector<uint16_t> offsets { 0 };
    for (size_t i = 0; i < size; ++i)
        if (text[i] == '\n')
            offsets.push_back(uint16_t(i + 1));
    offsets.push_back(uint16_t(size + 1));
    // Counted before offsets is moved from.
    names.count = int(offsets.size()) - 1;
    names.text = std::move(text);
    names.offsets = std::move(offsets);
    return true;
}

int PrepareCreditsList()
{
    CreditsNames names;
    if (!UnscrambleCreditsList(Scrambled.data(), Scrambled.size(), Key, Sum, names)) {
        g_prepared.reset();
        return 0;
    }
    g_prepared = std::move(names);
    return 1;
}

CreditsNames TakeCreditsList()
{
    CreditsNames names = g_prepared ? std::move(*g_prepared) : CreditsNames {};
    g_prepared.reset();
    return names;
}
