// The serial port over the POSIX terminal interface, on a pseudo-terminal: raw bytes, any speed,
// the speed and modes it was asked for, and refusals of what is no terminal.
#include "platform/base/SerialPort.h"

#include <gtest/gtest.h>

#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

struct Pty {
    int master = -1, slave = -1;
    std::string name;
    Pty()
    {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) std::abort();
        name = ::ptsname(master);
        slave = ::open(name.c_str(), O_RDWR | O_NOCTTY);
        if (slave < 0) std::abort();
    }
    ~Pty()
    {
        ::close(master);
        ::close(slave);
    }
    std::string Read()
    {
        std::string got;
        pollfd p{master, POLLIN, 0};
        char c[256];
        while (::poll(&p, 1, 200) > 0) {
            const ssize_t n = ::read(master, c, sizeof c);
            if (n <= 0) break;
            got.append(c, static_cast<std::size_t>(n));
        }
        return got;
    }
};

TEST(SerialPort, RawBytesAtTheAskedSettings)
{
    Pty pty;
    struct Case {
        int baud, parity, byteSize, stopBits, xFlow;
    };
    for (const Case c : {Case{14400, 1, 7, 2, 1}, Case{256000, 2, 8, 1, 0}, Case{9600, 0, 8, 1, 1}}) {
        auto port = MakeSerialPort();
        SerialSettings s;
        s.device = pty.name;
        s.baudRate = c.baud;
        s.parity = c.parity;
        s.byteSize = c.byteSize;
        s.stopBits = c.stopBits;
        s.xFlow = c.xFlow;
        ASSERT_TRUE(port->Open(s)) << c.baud;
        termios2 t{};
        ASSERT_EQ(::ioctl(pty.slave, TCGETS2, &t), 0);
        EXPECT_EQ(t.c_ospeed, static_cast<speed_t>(c.baud));
        // A pseudo-terminal keeps its own parity, data and stop bits: only a real port shows them.
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
        if (c.xFlow) {
            EXPECT_NE(t.c_iflag & IXON, 0u);
        }
        EXPECT_GE(port->OutputQueue(), 0);
        for (const char b : std::string("PU0,0;\n")) EXPECT_EQ(port->WriteByte(static_cast<std::uint8_t>(b), 100), 1);
        EXPECT_EQ(pty.Read(), "PU0,0;\n"); // a line feed stays one byte
        port->Close();
    }
}

TEST(SerialPort, RefusesWhatIsNoTerminal)
{
    auto port = MakeSerialPort();
    SerialSettings s;
    for (const char* device : {"/nonexistent", "/dev/null", ""}) {
        s.device = device;
        EXPECT_FALSE(port->Open(s)) << device;
        EXPECT_EQ(port->OutputQueue(), -1);
        EXPECT_EQ(port->WriteByte('x', 1), -1);
    }
}

TEST(SerialPort, DeviceNames)
{
    for (const char* v : {"ZRCAD_COM1", "ZRCAD_COM2", "ZRCAD_COM3"}) unsetenv(v);
    EXPECT_EQ(SerialDeviceName(1), "/dev/ttyS0");
    EXPECT_EQ(SerialDeviceName(3), "/dev/ttyS2");
    setenv("ZRCAD_COM2", "/dev/ttyUSB0", 1);
    EXPECT_EQ(SerialDeviceName(2), "/dev/ttyUSB0");
    setenv("ZRCAD_COM2", "", 1); // empty: not set
    EXPECT_EQ(SerialDeviceName(2), "/dev/ttyS1");
    unsetenv("ZRCAD_COM2");
}

} // namespace
