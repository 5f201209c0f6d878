/*
 * Turns the texts of the device dialogs into the numbers and bytes the processor stores, and back
 * again. Digit boxes are parsed and clamped, and octets are packed into a 32-bit address. Preset
 * numbers and names are formatted, and passwords are upper-cased before they are converted to the
 * 8-bit code page. The functions share no state and can be called in any order.
 */
#include "editor/dialogs/devicetexts.h"

#include "connection/protocol/conversions.h"

std::optional<int> BoxNumber(const QString &text)
{
    // Refusing more than nine characters keeps the value below 1,000,000,000, so the running value
    // * 10 + digit cannot overflow an int.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

int ClampOctet(int value)
{
    // Negative values also become 0, so 300 gives 255, -5 gives 0 and 42 stays 42.
    return value >= 256 ? 255 : value < 0 ? 0
                                          : value;
}

int ClampUnitId(int value)
{
    return value > 250 ? 250 : value <= 0 ? 1
                                          : value;
}

uint32_t PackAddress(int o1, int o2, int o3, int o4)
{
    // Masking each octet keeps an out-of-range value from spilling into its neighbour; 192, 168,
    // 1, 10 packs to 0x0A01A8C0.
    return uint32_t(o1 & 0xFF) | uint32_t(o2 & 0xFF) << 8 | uint32_t(o3 & 0xFF) << 16 | uint32_t(o4 & 0xFF) << 24;
}

int AddressOctet(uint32_t address, int k)
{
    return int((address >> (8 * k)) & 0xFF);
}

bool IsProcessorAddress(uint32_t address)
{
    return address != 0 && address != 0xFFFFFFFFu;
}

QString PresetNumberKey(int presetNumber)
{
    if (presetNumber <= 0)
        return QStringLiteral("F00");
    return QString::asprintf("U%02d", presetNumber);
}

QString PresetTitle(bool storeList, int row)
{
    // The store list has no F00 row, so its row 0 is U01; in the recall list row 0 is F00 and row
    // 3 is U03.
    return PresetNumberKey(storeList ? row + 1 : row) + QStringLiteral(" : ");
}

QString ShownPresetName(const QByteArray &name, bool trim)
{
    QByteArray shown = name.left(14);
    for (char &c : shown)
        if (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F)
            c = ' ';
    QString text = AnsiToWide(shown);
    if (trim)
        while (!text.isEmpty() && (text.back() == u' ' || text.back() == u'\r'))
            text.chop(1);
    return text;
}

QByteArray PaddedPresetName(const QString &typed)
{
    const std::vector<uint8_t> bytes = ToDeviceText(typed, 14, ' ');
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
}

QString UpperPerCharacter(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        c = c.toUpper();
    return out;
}

std::vector<uint8_t> PasswordBytes(const QString &typed)
{
    return ToDeviceText(UpperPerCharacter(typed), 4, 0);
}
