/*
 * Checks that a message box prints its caption and text to standard error as one line, converted
 * from the current code page to UTF-8.
 */
#include "platform/win32/MessageBox.h"

#include <gtest/gtest.h>

#include "platform/win32/CodePage.h"

namespace {

using namespace Platform;

TEST(MessageBox, TextAlwaysReachesStandardErrorInUtf8)
{
    // Headless (offscreen driver): no box, only the text.
    SetCurrentCodePage(1251);
    testing::internal::CaptureStderr();
    // Six bytes, one per letter in code page 1251, become twelve in UTF-8.
    int answer = MessageBoxA(nullptr, "\xCE\xF8\xE8\xE1\xEA\xE0", "Fatal Error", MB_ICONERROR);
    std::string printed = testing::internal::GetCapturedStderr();
    SetCurrentCodePage(1252);
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(printed, "Fatal Error: \xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0\n"); // "Ошибка"
}

} // namespace
