/*
 * Converts single UTF-16 units between upper and lower case and classifies them with range checks,
 * so no locale is consulted. FoldLowerUnit and FoldUpperUnit treat the same blocks, each by a
 * fixed offset or a step to the neighbouring unit, and return a unit unchanged when they list no
 * partner for it. IsAlphaUnit is built on both, so a range added to the folds also widens what
 * counts as a letter.
 */
#include "platform/win32/TextCase.h"

namespace Platform {

namespace {

// Latin Extended-A alternates upper (even) and lower (odd) except in these
// two runs, where the upper letter sits at the odd position.
bool OddUpperInExtendedA(char16_t u)
{
    return (u >= 0x0139 && u <= 0x0148) || (u >= 0x0179 && u <= 0x017E);
}

// Here the upper letter is even and its lower partner is the next odd unit. The block from 0x04C0
// to 0x04CF is left out because its pairs follow other rules.
bool PairedCyrillic(char16_t u)
{
    return (u >= 0x0460 && u <= 0x0481) || (u >= 0x048A && u <= 0x04BF) || (u >= 0x04D0 && u <= 0x052F);
}

} // namespace

char16_t FoldLowerUnit(char16_t u)
{
    if (u < 0x80)
        return (u >= 'A' && u <= 'Z') ? static_cast<char16_t>(u + 32) : u;
    // 0x00D7 is the multiplication sign, sitting in the middle of the letters.
    if (u >= 0x00C0 && u <= 0x00DE && u != 0x00D7)
        return static_cast<char16_t>(u + 32);
    if (u >= 0x0100 && u <= 0x017F) {
        // The single cases must come before the parity rules: 0x0130 is even and would otherwise
        // become 0x0131.
        if (u == 0x0130)
            return 0x0069; // capital I with dot
        if (u == 0x0178)
            return 0x00FF;
        // Without this, 0x0138 would be taken for an upper letter and become 0x0139.
        if (u == 0x0131 || u == 0x0138 || u == 0x0149 || u == 0x017F)
            return u;
        // 0x0141 is odd and becomes 0x0142 here, while 0x0100 is even and becomes 0x0101 through
        // the line below.
        if (OddUpperInExtendedA(u))
            return (u & 1) ? static_cast<char16_t>(u + 1) : u;
        return (u & 1) ? u : static_cast<char16_t>(u + 1);
    }
    if (u >= 0x0391 && u <= 0x03AB && u != 0x03A2)
        return static_cast<char16_t>(u + 32);
    if (u == 0x0386)
        return 0x03AC;
    // The accented Greek capitals do not share the offset of 32: 0x0388 goes to 0x03AD.
    if (u >= 0x0388 && u <= 0x038A)
        return static_cast<char16_t>(u + 37);
    if (u == 0x038C)
        return 0x03CC;
    if (u == 0x038E || u == 0x038F)
        return static_cast<char16_t>(u + 63);
    if (u >= 0x0400 && u <= 0x040F)
        return static_cast<char16_t>(u + 80);
    if (u >= 0x0410 && u <= 0x042F)
        return static_cast<char16_t>(u + 32);
    if (PairedCyrillic(u))
        return (u & 1) ? u : static_cast<char16_t>(u + 1);
    if (u == 0x04C0)
        return 0x04CF;
    if (u >= 0x04C1 && u <= 0x04CE)
        return (u & 1) ? static_cast<char16_t>(u + 1) : u;
    return u;
}

char16_t FoldUpperUnit(char16_t u)
{
    if (u < 0x80)
        return (u >= 'a' && u <= 'z') ? static_cast<char16_t>(u - 32) : u;
    if (u >= 0x00E0 && u <= 0x00FE && u != 0x00F7)
        return static_cast<char16_t>(u - 32);
    if (u == 0x00FF)
        return 0x0178;
    if (u == 0x00B5)
        return u;
    if (u >= 0x0100 && u <= 0x017F) {
        // Dotless i rises to plain 'I', which lowers to 'i', so this pair does not survive a round
        // trip.
        if (u == 0x0131)
            return 0x0049;
        if (u == 0x0130 || u == 0x0138 || u == 0x0149 || u == 0x0178 || u == 0x017F)
            return u;
        if (OddUpperInExtendedA(u))
            return (u & 1) ? u : static_cast<char16_t>(u - 1);
        return (u & 1) ? static_cast<char16_t>(u - 1) : u;
    }
    // 0x03C2 is excluded because subtracting 32 would give 0x03A2, which is no letter; it shares
    // the capital of 0x03C3 instead.
    if (u >= 0x03B1 && u <= 0x03CB && u != 0x03C2)
        return static_cast<char16_t>(u - 32);
    if (u == 0x03C2)
        return 0x03A3; // final sigma
    if (u == 0x03AC)
        return 0x0386;
    if (u >= 0x03AD && u <= 0x03AF)
        return static_cast<char16_t>(u - 37);
    if (u == 0x03CC)
        return 0x038C;
    if (u == 0x03CD || u == 0x03CE)
        return static_cast<char16_t>(u - 63);
    if (u >= 0x0430 && u <= 0x044F)
        return static_cast<char16_t>(u - 32);
    if (u >= 0x0450 && u <= 0x045F)
        return static_cast<char16_t>(u - 80);
    if (PairedCyrillic(u))
        return (u & 1) ? static_cast<char16_t>(u - 1) : u;
    if (u == 0x04CF)
        return 0x04C0;
    if (u >= 0x04C1 && u <= 0x04CE)
        return (u & 1) ? u : static_cast<char16_t>(u - 1);
    return u;
}

bool IsSpaceUnit(char16_t u)
{
    return (u >= 0x0009 && u <= 0x000D) || u == 0x0020 || u == 0x0085 || u == 0x00A0 || u == 0x1680 ||
           (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F || u == 0x205F || u == 0x3000;
}

bool IsAlphaUnit(char16_t u)
{
    if (u < 0x80)
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    // Letters that both folds leave alone or that lack a partner there have to be listed by hand.
    if (u == 0x00AA || u == 0x00B5 || u == 0x00BA || u == 0x00DF || u == 0x0138 || u == 0x0149)
        return true;
    return FoldLowerUnit(u) != u || FoldUpperUnit(u) != u;
}

bool IsSpaceByte(unsigned char b)
{
    return b == ' ' || (b >= 0x09 && b <= 0x0D);
}

} // namespace Platform
