// The command reference shown by the protocol help windows.

#include "editor/dialogs/frs232code.h"

namespace {

// One line of a command table: the code, the name, the data bytes and a note. An empty Note gives
// an empty cell.
struct Row
{
    const char *Code, *Name, *Data, *Note;
};

// The requests in code order, as they appear in the help. Table renders them row by row, so adding
// an entry here adds one row, with no other list to keep in step.
const Row Requests[] = {
    {"0x04", "MCU reset", "none", "restarts the processor after a unit-file download"},
    {"0x10", "Connect", "none", "opens a session; answered with 0x10"},
    {"0x11", "Disconnect", "none", "closes the session"},
    {"0x12", "Poll", "none", "keeps the link alive; answered with an acknowledgement (0x01)"},
    {"0x13", "Get model", "none", "answered with the model text, e.g. \"ORBILON V010\""},
    {"0x14", "Get preset number", "none", "answered with the current preset (0 = F00, 1..30 = U01..U30)"},
    {"0x15", "Delay unit", "unit (0 ms, 1 m, 2 ft)", "how delays are shown"},
    {"0x16", "Discover", "none; unit 1", "sent to the multicast group to find processors on the network"},
    {"0x19", "Read EEPROM", "address (u16), count", "reads the unit information (address 0, 34 bytes)"},
    {"0x1A", "Write EEPROM", "address (u16), count, bytes", "writes the unit information"},
    {"0x20", "Recall preset", "preset (0..30)", "makes a stored preset the current one"},
    {"0x21", "Store preset", "preset (1..30)", "stores the current settings"},
    {"0x22", "Read all", "none", "answered with the 30 preset-slot flags (0xFF = used)"},
    {"0x23", "Factory default", "none", "returns every setting to the factory values"},
    {"0x24", "Select preset", "preset", "selects a stored preset for reading"},
    {"0x25", "Download page", "page (0..8), slot (0..29), 50 bytes", "writes one page of a stored preset"},
    {"0x26", "Preset name", "14 bytes, padded with blanks", "name of the preset about to be stored"},
    {"0x27", "Read block", "block (0..8)", "answered with 0x24: 50 bytes of the current settings"},
    {"0x28", "Read preset page", "page (0..8)", "answered with 50 bytes of the selected stored preset"},
    {"0x29", "Read preset name", "preset index (0..29)", "answered with the index and 14 name bytes"},
    {"0x2A", "Copy channel", "source, target channel", "copies all settings of one channel onto another of its side"},
    {"0x2C", "Get status", "none", "byte 5 of the answer: locked; byte 6: input switch"},
    {"0x2D", "Submit password", "0, four password bytes", "answered with 0x2D: kind, result"},
    {"0x2F", "Set lock", "four password bytes", "locks the processor against editing"},
    {"0x30", "Compressor", "channel, ratio, knee, attack (u16), release (u16), threshold (u16)",
     "ratio 0..15 (1.0 .. Limit); knee 0..12 dB; times in ms - 1; threshold in 0.5 dB steps + 180"},
    {"0x31", "Low pass (high cut)", "channel, frequency index (u16), slope", "slope 0 = bypass"},
    {"0x32", "High pass (low cut)", "channel, frequency index (u16), slope", "slope 0 = bypass"},
    {"0x33", "Equaliser band", "channel, band, gain (u16), frequency (u16), Q, type, bypass",
     "gain index 0..240 (120 = 0 dB); type 0 peak .. 6 all-pass 2"},
    {"0x34", "Gain", "channel, gain step (u16)", "0..400, 280 = 0 dB"},
    {"0x35", "Mute", "channel, 0 or 1", ""},
    {"0x36", "Polarity", "channel, 0 or 1", "1 = inverted"},
    {"0x38", "Delay", "channel, samples (u16)", "48 samples per millisecond, at most 32640"},
    {"0x39", "Test signal", "mode, sine index", "mode 0 analog inputs, 1 pink noise, 2 white noise, 3 sine; "
                                                "index 0..30 = 20 Hz .. 20 kHz in third octaves"},
    {"0x3A", "Routing", "output channel, input mask", "bit k = input k"},
    {"0x3B", "Link", "channel, link mask", "bit k = channel k of the same side"},
    {"0x3C", "Equaliser bypass", "output channel, 0 or 1", ""},
    {"0x3D", "Channel name", "channel, 8 bytes padded with zero bytes", ""},
    {"0x3E", "Noise gate", "channel, attack, release, hold, threshold (each u16)", "inputs only"},
    {"0x3F", "Input source", "input channel, 0 analog or 1 digital", ""},
    {"0x40", "Get levels", "none", "answered with three level bytes per channel and the limiter bits"},
    {"0x6A", "Working status", "0 memorize, 1 forget, 2 U01", "whether changes are stored at once"},
    {"0xB8", "Set IP address", "four address bytes, first octet first", "always sent to unit 253"},
    {"0xBB", "Set unit ID", "new ID (1..250)", ""},
};

// The answers the processor sends back, drawn in a second table with the same four columns;
// several codes repeat those of their requests.
const Row Replies[] = {
    {"0x01", "Acknowledgement", "none", "the request was carried out"},
    {"0x10", "Connected", "none", ""},
    {"0x13", "Model", "model text, one character per byte", ""},
    {"0x14", "Preset number", "current preset", ""},
    {"0x19", "Unit information", "34 bytes", ""},
    {"0x22", "Slot flags", "30 bytes, 0xFF for a used slot", ""},
    {"0x24", "Settings block", "block b, then bytes 50·b .. 50·b + 49 of the current settings", ""},
    {"0x25", "Page written", "page", ""},
    {"0x28", "Preset page", "page p, then 50 bytes of the stored preset", ""},
    {"0x29", "Preset name", "index, 14 name bytes (a zero byte stands for a blank)", ""},
    {"0x2C", "Status", "byte 5: locked; byte 6: input switch", ""},
    {"0x2D", "Password result", "kind (0), result", ""},
    {"0x40", "Levels", "bytes 0..23: three per channel (InA..InD, Out1..Out4); byte 24: limiter bits", ""},
};

// Renders count rows as one HTML table for the rich-text label. The cell texts are inserted
// without escaping, so any markup in a row is read as HTML.
QString Table(const Row *rows, size_t count)
{
    QString html = QStringLiteral(
        "<table border='1' cellspacing='0' cellpadding='3' width='100%'>"
        "<tr style='background-color:#d8d8d8'><th>Code</th><th>Command</th><th>Data bytes</th><th>Notes</th></tr>");
    // Each row fills one table row. The multi-argument arg replaces %1..%4 in a single pass, so a
    // '%' inside a note cannot be taken for a later placeholder.
    for (size_t i = 0; i < count; ++i)
        html += QStringLiteral("<tr><td><tt>%1</tt></td><td>%2</td><td>%3</td><td>%4</td></tr>")
                    .arg(QLatin1String(rows[i].Code), QString::fromUtf8(rows[i].Name),
                         QString::fromUtf8(rows[i].Data), QString::fromUtf8(rows[i].Note));
    return html + QStringLiteral("</table>");
}

} // namespace

// Builds the whole reference as one HTML string: the frame layout, the two command tables, the
// value encodings, and a closing heading for the picture that the window places below the text.
QString ProtocolHelpText()
{
    // In the gain example, LEN is 04 for three data bytes: channel 04, then step 280 as 18 01, low
    // byte first. The frame is therefore 4 + 8 = 12 bytes, with the end at bytes 9 and 10 and the
    // check byte at byte 11, the XOR of bytes 0..10, which is 2D. In the discovery example, LEN is
    // 01 with no data, so the frame is 9 bytes and its check byte is 17.
    QString html = QStringLiteral(
        "<h2>Orbilon processor: RS-232 command reference</h2>"
        "<p>The processor is controlled over RS-232 (115200 baud, 8 data bits, no parity, one stop bit, no "
        "flow control), USB or the network. Every request and every answer is one frame, the same on every "
        "link. The processor answers every request with one frame.</p>"
        "<h3>Frame</h3>"
        "<table border='1' cellspacing='0' cellpadding='3'>"
        "<tr style='background-color:#d8d8d8'><th>Byte</th><th>Content</th></tr>"
        "<tr><td>0, 1</td><td><tt>10 02</tt> (start)</td></tr>"
        "<tr><td>2</td><td>request: <tt>00</tt>; answer: the processor's unit ID</td></tr>"
        "<tr><td>3</td><td>request: unit ID of the processor addressed (1..250)</td></tr>"
        "<tr><td>4</td><td>LEN = number of data bytes + 1</td></tr>"
        "<tr><td>5</td><td>command code</td></tr>"
        "<tr><td>6 ..</td><td>data bytes (LEN - 1 of them)</td></tr>"
        "<tr><td>LEN + 5, LEN + 6</td><td><tt>10 03</tt> (end)</td></tr>"
        "<tr><td>LEN + 7</td><td>check byte: XOR of all bytes before it</td></tr>"
        "</table>"
        "<p>A frame is LEN + 8 bytes long. Data bytes are sent as they are (no byte stuffing). 16-bit values "
        "(u16) are sent low byte first. Channels are numbered 0..3 for the inputs InA..InD and 4..7 for the "
        "outputs Out1..Out4.</p>"
        "<p>Example: set the gain of Out1 (channel 4) to 0 dB (step 280 = <tt>0x0118</tt>) on unit 1:<br>"
        "<tt>10 02 00 01 04 34 04 18 01 10 03 2D</tt></p>"
        "<p>Example: find processors (discovery, unit 1): <tt>10 02 00 01 01 16 10 03 17</tt></p>"
        "<h3>Requests</h3>");
    // std::size takes the count from each array itself, so entries can be added to the tables
    // without changing these calls.
    html += Table(Requests, std::size(Requests));
    html += QStringLiteral("<h3>Answers</h3>");
    html += Table(Replies, std::size(Replies));
    // Every 30 frequency steps make one octave, so index 170 gives 1000 Hz, 200 gives 2000 Hz and
    // 140 gives 500 Hz. The gain scale fills 0..400: 120 tenth-dB steps above 280 reach +12 dB at
    // 400. The 200 steps below 280 reach -20 dB at 80, and 80 half-dB steps from there reach -60
    // dB at 0.
    html += QStringLiteral(
        "<h3>Values</h3>"
        "<ul>"
        "<li>Frequency index 0..300: 1000 Hz &times; 2<sup>(index - 170) / 30</sup>.</li>"
        "<li>Q index 0..100: Q from 0.4 to 128.</li>"
        "<li>Channel gain step 0..400: 280 is 0 dB; 0.1 dB steps from -20 to +12 dB, 0.5 dB steps below "
        "-20 dB down to -60 dB.</li>"
        "<li>Gate and compressor thresholds: 0.5 dB steps, offset by 180.</li>"
        "<li>Compressor and gate times: milliseconds - 1.</li>"
        "</ul>"
        "<p>While a processor is locked it refuses edits until the password has been submitted (0x2D).</p>"
        "<h3>The gain example, byte by byte</h3>");
    // The text ends with the example's heading, so the frame picture that TfmRs232Code places
    // directly under the label reads as its content.
    return html;
}
