/*
 * Holds the command line help as one fixed text and hands it out on request. Nothing is read,
 * worked out or printed on the way, so the caller decides which stream gets it. The options,
 * defaults and exit statuses in it are plain words, not taken from the code that acts on them: a
 * changed default, such as the 19200 baud, has to be changed in the text as well.
 */
#include "cli/options.h"

namespace cli {

// Needs no setup and keeps no state, so it can be called before any option is parsed.
QString UsageText() {
    // The adjacent literals are joined at compile time and the characters stay in the program's
    // constant data. Nothing is put between the pieces, so a line without its own newline would
    // run into the next one.
    return QStringLiteral(
        "Usage: pelko-cli [LINE] COMMAND [ARGUMENTS]\n"
        "Talks to one PELKO gloss sensor over TCP or a serial line, without a display.\n"
        "\n"
        "Line (without --tcp or --serial the connection settings of PelkoScope are used):\n"
        "  --tcp HOST:PORT        the sensor's TCP server\n"
        "  --serial DEVICE        a serial device (/dev/ttyUSB0, ttyS0, a pseudo-terminal)\n"
        "  --baud RATE            with --serial: 9600, 19200, 38400, 57600 or 115200\n"
        "                         (default 19200)\n"
        "  --settings DIR         read ComSettings.cfg and the serial port numbers of\n"
        "                         PelkoScope.ini from DIR instead of PelkoScope's own\n"
        "                         settings directory\n"
        "\n"
        "Commands (each first stops the sensor's automatic sending and asks for its\n"
        "identification):\n"
        "  id                     print the sensor's identification text\n"
        "  get-params [FILE] [--eeprom]\n"
        "                         upload the parameter set and write it as a parameter\n"
        "                         file (to standard output without FILE); --eeprom loads\n"
        "                         the sensor's RAM from its EEPROM first\n"
        "  send-params FILE [--eeprom]\n"
        "                         download a parameter file (\"-\": standard input) into\n"
        "                         the sensor's RAM, every frame checked by its echo;\n"
        "                         --eeprom also saves it in the EEPROM\n"
        "  profile                the profile of the last piece: 150 points, then MAX,\n"
        "                         MIN, COUNT and PP\n"
        "\n"
        "  --help, -h             this text\n"
        "  --version              the program's version\n"
        "\n"
        "Data goes to standard output, errors to standard error in one line.\n"
        "\n"
        "Exit status:\n"
        "  0  done\n"
        "  2  wrong command line\n"
        "  3  the line did not open (the status text of PelkoScope follows the message)\n"
        "  4  no reply from the sensor in time, or the line was lost (TIMEOUT)\n"
        "  5  the sensor answered, but not with the echo or reply asked for\n"
        "  6  a file could not be read or written, or is no parameter file\n");
}

} // namespace cli
