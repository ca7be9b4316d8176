#pragma once

// What the program does with a package once it has opened: the listing of every component and
// file row, the PKG scripts, extraction of everything into a scratch folder and a save into memory.

class TSISController;
class TSISFile;

void FuzzListController(TSISController &top);
void FuzzFollowPackage(TSISFile &package);
