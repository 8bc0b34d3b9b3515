#pragma once
// The serial port of the plotter. Port n (1..3) is the device named by $ZRCAD_COMn when set,
// otherwise /dev/ttyS(n-1). It is opened for reading and writing without becoming the
// controlling terminal and without sharing (TIOCEXCL), must be a terminal, and is set to raw
// mode (a line feed goes out as one byte) with the speed, parity, data bits and stop bits asked
// for, XON/XOFF output flow control when asked and RTS/CTS handshake always. Tests replace the
// port through the SerialPort interface.
#include <cstdint>
#include <memory>
#include <string>

struct SerialSettings {
    std::string device;  // the device file (SerialDeviceName of the port number)
    int baudRate = 38400; // any speed the device takes (no table of fixed speeds)
    int parity = 0;      // 0 none, 1 odd, 2 even; any other value leaves the port's own
    int byteSize = 8;    // 7 or 8; any other value leaves the port's own
    int stopBits = 1;    // 1 or 2; any other value leaves the port's own
    int xFlow = 1;       // not 0: XON/XOFF on output; 0 leaves the port's own
};

// The device of a port number: $ZRCAD_COMn, else /dev/ttyS(n-1).
std::string SerialDeviceName(int commPort);
// The setting that names that device: "$ZRCAD_COMn" when set, else the port number's setting
// ("環境設定 プロッター ポート番号 COMn").
std::string SerialDeviceSetting(int commPort);

class SerialPort {
public:
    virtual ~SerialPort() = default;
    // Opens and sets up the port and throws away whatever waits in both directions; false when
    // the port cannot be opened or set up (it is closed again).
    virtual bool Open(const SerialSettings& settings) = 0;
    // Bytes still waiting in the output queue; -1 when it cannot be read.
    virtual int OutputQueue() = 0;
    // Writes one byte, waiting at most timeoutMs for room: 1 written, 0 not taken in that time,
    // -1 the port failed.
    virtual int WriteByte(std::uint8_t byte, int timeoutMs) = 0;
    virtual void Close() = 0;
    // Why the last Open failed, as the system says it; empty when it does not say.
    virtual std::string FailureText() const { return {}; }
};

// The port over the POSIX terminal interface.
std::unique_ptr<SerialPort> MakeSerialPort();
