#pragma once

// The progress interface of the long data operations lives in base, so that every reader of
// packages (the older format's too) reports through the one the window implements.

#include "base/dataprogress.h"
