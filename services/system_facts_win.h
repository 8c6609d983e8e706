#pragma once
// The facts about this Windows that the core needs, asked of Windows once at start-up.

#include "system_facts.h"

// The true version (RtlGetVersion: GetVersionEx answers a program whose manifest names only Windows 7
// with 6.2 on every later Windows) and the system's Windows folder. What cannot be learnt keeps the
// default of SystemFacts.
SystemFacts lookUpSystemFacts();
