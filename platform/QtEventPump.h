#pragma once
// The toolkit's event pump for PumpEvents (platform/base/EventPump.h): pending events other than
// user input.
void QtPumpEvents();
