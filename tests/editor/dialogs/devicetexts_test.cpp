/*
 * Tests the plain helpers behind the device dialogs: parsing typed box numbers, clamping unit IDs
 * and address octets, packing four octets into one address word, building preset titles, padding
 * and showing fixed-length preset names, and turning passwords into bytes. Each test feeds fixed
 * inputs and compares exact outputs, so no widget or device is involved.
 */
#include <gtest/gtest.h>

#include <QString>

#include "editor/dialogs/devicetexts.h"

namespace {

TEST(DeviceTexts, BoxNumbers)
{
    // Empty text, trailing letters and a minus sign all give no number, while leading zeros are
    // accepted, so "007" parses as 7.
    EXPECT_EQ(BoxNumber(QString()), std::nullopt);
    EXPECT_EQ(BoxNumber(QStringLiteral("1a")), std::nullopt);
    EXPECT_EQ(BoxNumber(QStringLiteral("-1")), std::nullopt);
    EXPECT_EQ(BoxNumber(QStringLiteral("007")), 7);
    EXPECT_EQ(BoxNumber(QStringLiteral("999")), 999);
}

TEST(DeviceTexts, ClampsOfTheBoxes)
{
    // Unit IDs are held to 1..250: 300 and 251 come back as 250, and 0 comes back as 1.
    const std::pair<int, int> ids[] = {{300, 250}, {251, 250}, {250, 250}, {7, 7}, {1, 1}, {0, 1}};
    for (auto [typed, shown] : ids)
        EXPECT_EQ(ClampUnitId(typed), shown) << typed;
    // Octets are held to 0..255, with 256 and above shown as 255.
    const std::pair<int, int> octets[] = {{300, 255}, {256, 255}, {255, 255}, {0, 0}};
    for (auto [typed, shown] : octets)
        EXPECT_EQ(ClampOctet(typed), shown) << typed;
}

TEST(DeviceTexts, AddressesFirstOctetLow)
{
    const uint32_t a = PackAddress(10, 0, 0, 5);
    // The first octet goes in the lowest byte: 10 (0x0A) sits at the bottom and 5 at the top,
    // giving 0x0500000A.
    EXPECT_EQ(a, 0x0500000Au);
    EXPECT_EQ(AddressOctet(a, 0), 10);
    EXPECT_EQ(AddressOctet(a, 3), 5);
    EXPECT_FALSE(IsProcessorAddress(PackAddress(0, 0, 0, 0)));
    EXPECT_FALSE(IsProcessorAddress(PackAddress(255, 255, 255, 255)));
    EXPECT_TRUE(IsProcessorAddress(PackAddress(169, 254, 67, 10)));
}

TEST(DeviceTexts, PresetTitles)
{
    // With true, titles count from 1 in two digits, so index 4 shows as U05. With false, index 0
    // shows as F00, yet index 30 still shows as U30.
    EXPECT_EQ(PresetTitle(true, 0), QStringLiteral("U01 : "));
    EXPECT_EQ(PresetTitle(true, 4), QStringLiteral("U05 : "));
    EXPECT_EQ(PresetTitle(true, 29), QStringLiteral("U30 : "));
    EXPECT_EQ(PresetTitle(false, 0), QStringLiteral("F00 : "));
    EXPECT_EQ(PresetTitle(false, 30), QStringLiteral("U30 : "));
}

TEST(DeviceTexts, PresetNamesInAndOut)
{
    // Names are padded with blanks to 14 bytes and cut beyond that. Format characters pass through
    // unchanged. The Latin-1 ä becomes byte 0xE4, and a character outside Latin-1 becomes '?'.
    EXPECT_EQ(PaddedPresetName(QStringLiteral("ABCD")), QByteArray("ABCD          "));
    EXPECT_EQ(PaddedPresetName(QStringLiteral("%s%d%n 100%")), QByteArray("%s%d%n 100%   "));
    EXPECT_EQ(PaddedPresetName(QStringLiteral("FourteenChars!")), QByteArray("FourteenChars!"));
    EXPECT_EQ(PaddedPresetName(QStringLiteral("Fifteen Chars!!")), QByteArray("Fifteen Chars!"));
    EXPECT_EQ(PaddedPresetName(QStringLiteral("B\u00e4ss \u4e2d")), QByteArray("B\xe4ss ?        "));
    // With true, the trailing blanks and the carriage return are trimmed away. With false, the
    // bytes 0x00, 0x1F and 0x7F each become a blank and the padding is kept.
    EXPECT_EQ(ShownPresetName(QByteArray("Live  \r       ", 14), true), QStringLiteral("Live"));
    EXPECT_EQ(ShownPresetName(QByteArray("A\0B\x1f"
                                         "C\x7f        ",
                                         14),
                              false),
              QStringLiteral("A B C         "));
}

TEST(DeviceTexts, Passwords)
{
    // Uppercasing works one character at a time, so ß stays ß instead of growing into two letters.
    EXPECT_EQ(UpperPerCharacter(QStringLiteral("ab9\u00df")), QStringLiteral("AB9\u00df"));
    // A password always becomes exactly 4 uppercased bytes: zero-filled when it is short and cut
    // when it is long.
    EXPECT_EQ(PasswordBytes(QStringLiteral("ab")), (std::vector<uint8_t>{'A', 'B', 0, 0}));
    EXPECT_EQ(PasswordBytes(QStringLiteral("8067x")), (std::vector<uint8_t>{'8', '0', '6', '7'}));
    EXPECT_EQ(PasswordBytes(QString()), (std::vector<uint8_t>{0, 0, 0, 0}));
}

} // namespace
