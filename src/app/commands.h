#pragma once

// Construction of the console verbs; each verb lives in a file of its own.

#include "app/command.h"

CommandList MakeCommands();
