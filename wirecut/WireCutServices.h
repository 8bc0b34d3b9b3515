#pragma once
// The wire-cut side as the command engine and the page redraw see it (Neighbours().wireCut): the
// job's commands by id, the track redraw and the one-step undo.
#include "engine/NeighbourServices.h"

class WireCutJobServices final : public WireCutServices {
public:
    // 0x0900 .. 0x0904 (the operations), 0x0905, 0x0906 (option codes), 0x0907 (save), 0x090F (job
    // start); nullptr for other ids.
    CommandHandler FindCommand(std::uint16_t commandId) const override;
    void RedrawTracks(DrawingWindow& window) override;
    void UndoOperation(DrawingWindow& window) override;
};

// The program's start: installs the wire-cut services in Neighbours() and lets the input box list
// the post's condition names.
void RegisterWireCutCommands();
