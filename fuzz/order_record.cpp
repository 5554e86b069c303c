// A measurement record's project document (selector byte: the record
// class, in the registry's order; the rest: the stream), then what a host
// asks of a record read: summary lines, edge measurements, the check,
// every spreadsheet value and the rig text. The records that write their
// document write it and read it into a new record: its own spreadsheet
// values, specification values, sail type and summary lines as read;
// written again, the first write's bytes.
#include "fuzz/FuzzInput.h"
#include "fuzz/Trip.h"
#include "platform/system/AbstractError.h"
#include "sail/orders/UnitCommandeRJ.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

// What a record holds, as its host sees it (the general spreadsheet values,
// today's date and the user, left out).
struct RecordLu {
  std::vector<t_valeurVarRJ> valeurs;
  std::vector<std::string> specification, lignes;
  std::string typeVoile;
};

RecordLu relever(const t_PriseCotesRJ& r) {
  RecordLu lu;
  for (int i = 0; i < r.GetExcelVarsPriseCotesNb(); ++i) lu.valeurs.push_back(r.GetExcelVarsPriseCotesValue(i));
  lu.specification = r.SailSpecValues();
  r.SaveInfoComplementaires(lu.lignes);
  lu.typeVoile = r.typeVoile();
  return lu;
}

void memeRecord(const RecordLu& a, const RecordLu& b) {
  tripSame(a.valeurs.size() == b.valeurs.size(), "the spreadsheet value count");
  for (std::size_t i = 0; i < a.valeurs.size(); ++i) {
    tripSame(a.valeurs[i] == b.valeurs[i], "spreadsheet value " + std::to_string(i));
  }
  tripSame(a.specification == b.specification, "the specification values");
  tripSame(a.typeVoile == b.typeVoile, "the sail type");
  tripSame(a.lignes == b.lignes, "the summary lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const auto classes = ClassesPriseCotesRJ();
  auto record = classes[in.byte() % classes.size()].creer();
  std::istringstream flux{std::string(in.rest())};
  if (!record->LoadFromStream(flux)) return 0;

  std::vector<std::string> lignes;
  record->SaveInfoComplementaires(lignes);
  std::vector<std::string> noms;
  record->FillListeExcelVars(noms);
  for (int i = 0; i <= static_cast<int>(noms.size() + record->SailSpecValues().size()); ++i)
    (void)record->GetExcelVarsValue(i);

  try {
    (void)record->getSailEdgesMeasurements();
    std::vector<std::string> rig;
    record->SaveToDES("F", rig);
  } catch (const EAbstractError&) {
    // the boat record has neither edges nor rig text
  }

  std::string premier;
  try {
    std::string erreurs;
    (void)record->IsValid(erreurs);
    std::ostringstream o;
    record->SaveToStream(o);
    premier = o.str();
  } catch (const EAbstractError&) {
    return 0;  // the gaff and symmetric-spinnaker records write nothing
  }
  auto relu = record->create();
  std::istringstream second(premier);
  const t_resultatLecture r = relu->LoadFromStream(second);
  if (!r.ok) tripFail("our own write into one that does not read: " + r.description);
  memeRecord(relever(*record), relever(*relu));
  std::ostringstream o;
  relu->SaveToStream(o);
  tripSame(o.str() == premier, "the document written a second time");
  return 0;
}
