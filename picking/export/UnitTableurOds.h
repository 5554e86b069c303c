#pragma once
// Internal to the spreadsheet unit: the OpenDocument form of t_Classeur.
//
// A row or cell that the file stores once with a repeat count is split into
// the part before, the written one and the part after, each keeping the
// stored row's or cell's style and contents. Text written into a cell becomes a string
// cell; a number becomes a float cell shown in general format.

#include "picking/export/UnitTableurClasseur.h"

std::unique_ptr<t_Classeur> chargerClasseurOds(std::vector<t_EntreeArchive> entrees);
std::unique_ptr<t_Classeur> nouveauClasseurOds();
