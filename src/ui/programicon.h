#pragma once

// The program's icon, drawn as a scalable picture and built into the program.

#include <QIcon>

QIcon ProgramIcon();
