#pragma once
// Where the wire stands once an operation that does not go back (戻る動作をしない) has ended: still
// threaded on the outline, at the stop point of the ESC path or where its last cut ends, in plate
// not cut free. The next operation's positioning (a rapid move to its approach point) would drag
// it from there through the work, unless the post cuts the wire first: a program stop the post
// writes after the operation's last cut (M00, M01, M02 or M30 on a line of block D on the ESC path,
// of block E or F otherwise) stops the control there for it. Such an operation is marked in the
// job (OperationLeavesWire); the job refuses an operation after it (the automatic holes before
// they write anything, the NC save where an operation follows a marked one).
struct CamJobState;

// Whether the wire stays on the outline when a closed contour (`circle` false) or a circle ends:
// 戻る動作をしない on the ESC path; for a circle, 戻る動作をしない on any path.
bool WireStaysOnOutline(bool circle);

// Whether a line of the post's blocks that the operation writes after its last cut (block D with
// ParmEsc, else E or F, of the job's condition) stops the program. A prompt line does not count
// (its answer is not known beforehand); M01 counts under ParmFirstM01Cancel only where block A or
// B holds one as well, which goes before it and is the one left out.
bool PostStopsAfterCut();

// Marks the operation being written as one after which the wire stays in the work (no stop after
// its last cut).
void MarkWireLeftInWork(CamJobState& job);

// Whether the job's last active operation leaves the wire in the work.
bool LastOperationLeavesWire(const CamJobState& job);
// Whether an active operation that leaves the wire in the work is followed by another active one.
bool WireDraggedToLaterOperation(const CamJobState& job);

inline constexpr const char* kWireLeftInWork = "ワイヤーを切断しないまま次の加工位置へ移動します。";
