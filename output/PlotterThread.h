#pragma once
// The plotter thread (PlotDrv): opens the serial port and the finished plot file, sends the file
// line by line, waiting before each line until the port's output queue has drained, and closes
// both at the end. It shares nothing with the rest of the program but the plot state word
// (0 idle, 1 sending, 2 stop requested): everything else it gets as a copy when it starts, and
// what the user must see goes through the hand-over queue (PlotHandOver.h). The word is looked at
// before every line, every look at the output queue and every write attempt, so a stop request
// ends the sending within about a tenth of a second even when the plotter takes no byte.
#include "platform/base/SerialPort.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

struct PlotJob {
    SerialSettings port;              // a copy of the port settings
    std::string portSetting;          // the setting that names port.device (SerialDeviceSetting)
    std::string plotFile;             // WORK/PLOT.OUT, formed on the user-interface thread
    std::atomic<std::int32_t>* state = nullptr; // the plot state word
    std::unique_ptr<SerialPort> serial;          // the port to send through (not yet open)
};

class PlotDrv {
public:
    // Creates the thread running.
    explicit PlotDrv(PlotJob job);
    // Waits for the body to end.
    ~PlotDrv();
    PlotDrv(const PlotDrv&) = delete;
    PlotDrv& operator=(const PlotDrv&) = delete;

    // Whether the body has ended.
    bool Finished() const { return finished_.load(); }

private:
    void Execute();

    PlotJob job_;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// The milliseconds a one-byte write waits for room before the stop request is looked at again.
inline constexpr int PlotWriteWaitMs = 100;
