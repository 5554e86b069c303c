#pragma once
// Internal to the spreadsheet unit: the Office Open XML form of t_Classeur.
//
// Text written into a cell becomes an inline string (the shared-string
// table is left as it is); a number becomes a number cell. A cell keeps its
// style; a new cell takes its row's or column's style, as typing into it
// would. Overwriting a formula drops the calculation chain, which the
// spreadsheet program rebuilds.

#include "picking/export/UnitTableurClasseur.h"

std::unique_ptr<t_Classeur> chargerClasseurXlsx(std::vector<t_EntreeArchive> entrees);
std::unique_ptr<t_Classeur> nouveauClasseurXlsx();
