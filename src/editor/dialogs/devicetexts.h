#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The text rules of the device dialogs (ID and address, preset names, lock
// password), apart from their windows.

// A box of digits as a number; nothing for an empty box or one that holds
// anything but the digits 0..9.
std::optional<int> BoxNumber(const QString &text);
// An address octet box when it is left: 256 or more becomes 255.
int ClampOctet(int value);
// The ID box when it is left: above 250 becomes 250, 0 or less becomes 1.
int ClampUnitId(int value);
// The four octets, first in the low byte.
uint32_t PackAddress(int o1, int o2, int o3, int o4);
// Octet k (0..3) of an address, first octet in the low byte.
int AddressOctet(uint32_t address, int k);
// A processor can take any address but 0.0.0.0 and 255.255.255.255.
bool IsProcessorAddress(uint32_t address);

// Preset number texts: 0 is "F00", 1..30 are "U01".."U30".
QString PresetNumberKey(int presetNumber);
// The title of the name dialog for a row of a list (rows from 0): the store
// list's row r is "U(r + 1) : ", the recall list's row 0 "F00 : ", row r "Ur : ".
QString PresetTitle(bool storeList, int row);
// A 14-byte preset name as a list row or the name box shows it: control
// bytes (zero included) as blanks, trailing blanks and carriage returns left
// out when `trim`.
QString ShownPresetName(const QByteArray &name, bool trim);
// A typed name as the processor stores it: the 8-bit code page, at most 14
// bytes, completed with blanks; "%" and every other character taken as it is.
QByteArray PaddedPresetName(const QString &typed);

// Letters in upper case, one character for one (a letter whose capital is
// longer keeps its own form).
QString UpperPerCharacter(const QString &text);
// The four password bytes of a typed text: the 8-bit code page, cut to four
// bytes, completed with zero bytes.
std::vector<uint8_t> PasswordBytes(const QString &typed);
