/*
 * Drives the plotter's serial line through a POSIX file descriptor. Open closes any earlier
 * descriptor, opens the device without blocking, takes sole use of it, applies SetUp's termios2
 * settings and discards queued data; WriteByte then sends one byte at a time after polling for
 * room. The errno of a failed Open stays available to FailureText until the next Open. Port
 * numbers map to devices through the environment variable ZRCAD_COMn.
 */
#include "platform/base/SerialPort.h"

// termios2 (any speed through BOTHER) comes from the kernel's headers, which cannot be mixed
// with <termios.h>: the port is set up through ioctl alone.
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <cstdlib>

namespace {

class PosixSerialPort final : public SerialPort {
public:
    ~PosixSerialPort() override { Close(); }

    bool Open(const SerialSettings& s) override
    {
        Close();
        error_ = 0;
        fd_ = ::open(s.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            error_ = errno;
            return false;
        }
        // Any failure closes the descriptor again after errno is saved, so a failed Open leaves no
        // port open; ENOTTY stands in when a step left errno at 0.
        if (!::isatty(fd_) || ::ioctl(fd_, TIOCEXCL) != 0 || !SetUp(s) || ::ioctl(fd_, TCFLSH, TCIOFLUSH) != 0) {
            error_ = errno ? errno : ENOTTY;
            Close();
            return false;
        }
        return true;
    }

    int OutputQueue() override
    {
        int n = 0;
        if (fd_ < 0 || ::ioctl(fd_, TIOCOUTQ, &n) != 0) return -1;
        return n;
    }

    int WriteByte(std::uint8_t byte, int timeoutMs) override
    {
        if (fd_ < 0) return -1;
        pollfd p{fd_, POLLOUT, 0};
        const int ready = ::poll(&p, 1, timeoutMs);
        // An interrupted wait counts as a timeout (0), so the caller can retry instead of seeing a
        // port failure.
        if (ready < 0) return errno == EINTR ? 0 : -1;
        if (ready == 0) return 0;
        if ((p.revents & (POLLERR | POLLNVAL)) != 0) return -1;
        const ssize_t n = ::write(fd_, &byte, 1);
        if (n == 1) return 1;
        // With O_NONBLOCK, write can still refuse the byte after poll reported room; that is
        // reported as not taken rather than as a failure.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
        return -1;
    }

    void Close() override
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    bool SetUp(const SerialSettings& s)
    {
        termios2 t{};
        if (::ioctl(fd_, TCGETS2, &t) != 0) return false;
        // Raw: no input or output processing, no echo, no signals, reads return at once.
        t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXOFF);
        t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
        t.c_cflag |= CREAD | CLOCAL;
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        // BOTHER with c_ispeed and c_ospeed sets a plain numeric rate for both directions, so
        // 38400 goes in as the number 38400. The CBAUD bits of the output field and of the input
        // field (shifted by IBSHIFT) are cleared first so that no table speed remains.
        if (s.baudRate > 0) {
            t.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
            t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
            t.c_ispeed = t.c_ospeed = static_cast<speed_t>(s.baudRate);
        }
        if (s.parity == 0) t.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD);
        else if (s.parity == 1) t.c_cflag |= PARENB | PARODD;
        else if (s.parity == 2) t.c_cflag = (t.c_cflag | PARENB) & ~static_cast<tcflag_t>(PARODD);
        if (s.byteSize == 7 || s.byteSize == 8) {
            t.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
            t.c_cflag |= s.byteSize == 7 ? CS7 : CS8;
        }
        if (s.stopBits == 1) t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
        else if (s.stopBits == 2) t.c_cflag |= CSTOPB;
        if (s.xFlow != 0) t.c_iflag |= IXON;
        // RTS/CTS handshake is set on every open, whatever the settings ask for.
        t.c_cflag |= CRTSCTS;
        return ::ioctl(fd_, TCSETS2, &t) == 0;
    }

    std::string FailureText() const override { return error_ ? std::error_code(error_, std::generic_category()).message() : std::string(); }

    int fd_ = -1;
    int error_ = 0;
};

} // namespace

std::string SerialDeviceName(int commPort)
{
    const std::string variable = "ZRCAD_COM" + std::to_string(commPort);
    // An empty ZRCAD_COMn counts as unset, so port 1 then maps to /dev/ttyS0.
    if (const char* named = std::getenv(variable.c_str()); named && *named) return named;
    return "/dev/ttyS" + std::to_string(commPort - 1);
}

std::string SerialDeviceSetting(int commPort)
{
    const std::string variable = "ZRCAD_COM" + std::to_string(commPort);
    if (const char* named = std::getenv(variable.c_str()); named && *named) return "$" + variable;
    return "環境設定 プロッター ポート番号 COM" + std::to_string(commPort);
}

std::unique_ptr<SerialPort> MakeSerialPort() { return std::make_unique<PosixSerialPort>(); }
