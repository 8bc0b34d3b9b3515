#pragma once
// How many cores this process may run on: those of its processor affinity (a program started
// under taskset or in a container limited to a few cores gets only those), else every core there
// is. Asked once; at least 1.
int UsableCores();
