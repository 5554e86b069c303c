/*
 * Holds the boat, rig, customer and order data of a boat record and moves them to and from
 * documents and spreadsheets. One table lists the document keys and also drives the reset; another
 * lists the spreadsheet variables in their own order. The delivery date is not a plain text or
 * number field, so it is in neither table, and each method that uses a table handles it
 * separately. Loading can derive the chain plate position from a spreader angle, and isIdentique
 * compares the boat itself, not the order.
 */
#include "sail/orders/UnitBoatRJ.h"

#include "geometry/vectors/VectorMath.h"
#include "sail/orders/ChampsRJ.h"

#include <array>
#include <cmath>

namespace {

using R = t_BoatGenRJ;
using C = t_champRJ<R>;

// Serves both as the document key and as the spreadsheet name of the delivery date.
constexpr const char* kCleDate = "RequiredDeliveryDate";
// Read but not written: what is saved is the chain plate position derived from it.
constexpr const char* kCleAngleBdf = "MASTBDFANGLE";

// The document keys in the order the writer writes them; the delivery date
// is written last, after these.
const std::array kCles{
    C{"ISBOATMEASUREMENT", &R::f_ISBOATMEASUREMENT},
    C{"COMMENT", &R::f_COMMENT},
    C{"NOMBATEAU", &R::f_nomBateau},
    C{"TYPEBATEAU", &R::f_type},
    C{"GREEMENT", &R::f_greement},
    C{"MASTCINTREMAXUNLOADEDMAST", &R::f_mast_CintreMaxUnloadedMast},
    C{"MASTCINTREMAXPOSUNLOADEDMAST", &R::f_mast_CintreMaxPosUnloadedMast},
    C{"MASTCINTREMAXLOADEDMAST", &R::f_mast_CintreMaxLoadedMast},
    C{"MASTCINTREMAXPOSLOADEDMAST", &R::f_mast_CintreMaxPosLoadedMast},
    C{"MASTSTIFFNESS", &R::f_mast_MastStiffness},
    C{"MASTBEND", &R::f_mast_MastBend},
    C{"MASTSTEP", &R::f_mast_MastStep},
    C{"MASTNBBDF", &R::f_mast_NbBdf},
    C{"MASTTYPEBDF", &R::f_mast_TypeBdf},
    C{"CHAINPLATESDISTANCE", &R::f_ChainPlatesDistance},
    C{"CHAINPLATESPOSVSBACKMAST", &R::f_ChainPlatesPosVsBackMast},
    C{"BASTAQUES", &R::f_bastaques},
    C{"GUIGNOL", &R::f_guignol},
    C{"ETAICINTREMAX", &R::f_etai_CintreMax},
    C{"ETAICINTREMAXPOS", &R::f_etai_CintreMaxPos},
    C{"ETAIDESCRIPTION", &R::f_etai_Description},
    C{"JAUGE", &R::f_jauge},
    C{"I", &R::f_I},
    C{"J", &R::f_J},
    C{"P", &R::f_P},
    C{"E", &R::f_E},
    C{"LP", &R::f_LP},
    C{"I1", &R::f_I1},
    C{"J1", &R::f_J1},
    C{"LP1", &R::f_LP1},
    C{"I2", &R::f_I2},
    C{"J2", &R::f_J2},
    C{"BAS", &R::f_BAS},
    C{"MASTRAKE", &R::f_MastRake},
    C{"MASTWIDTH", &R::f_MastWidth},
    C{"Spreader1height", &R::f_Spreader1height},
    C{"Spreader2height", &R::f_Spreader2height},
    C{"Spreader3height", &R::f_Spreader3height},
    C{"Spreader4height", &R::f_Spreader4height},
    C{"Spreader5height", &R::f_Spreader5height},
    C{"Spreader6height", &R::f_Spreader6height},
    C{"Spreader1Length", &R::f_Spreader1Length},
    C{"Spreader2Length", &R::f_Spreader2Length},
    C{"Spreader3Length", &R::f_Spreader3Length},
    C{"Spreader4Length", &R::f_Spreader4Length},
    C{"Spreader5Length", &R::f_Spreader5Length},
    C{"Spreader6Length", &R::f_Spreader6Length},
    C{"ModeIJPE", &R::f_ModeIJPE},
    C{"CustomerName", &R::f_customerName},
    C{"CustomerAddress1", &R::f_customerAddress1},
    C{"CustomerAddress2", &R::f_customerAddress2},
    C{"CustomerAddress3", &R::f_customerAddress3},
    C{"CustomerCity", &R::f_customerCity},
    C{"CustomerZipCode", &R::f_customerZipCode},
    C{"CustomerState", &R::f_customerState},
    C{"CustomerCountry", &R::f_customerCountry},
    C{"CustomerEmail", &R::f_customerEmail},
    C{"CustomerPhone", &R::f_customerPhone},
    C{"AgentName", &R::f_AgentName},
    C{"OrderRef", &R::f_OrderRef},
    C{"OrderState", &R::f_OrderState},
    C{"OrderComment", &R::f_OrderComment},
};

// The spreadsheet variables in their order; the delivery date stands at
// kIndexVarDate, between these.
constexpr int kIndexVarDate = 14;
// The fourteen customer and order entries come first, at 0 to 13, so the date at 14 pushes
// BoatName to 15. Adding or removing an entry among those fourteen means changing kIndexVarDate as
// well. Some document keys, such as LP, have no variable here.
const std::array kVariables{
    C{"CustomerName", &R::f_customerName},
    C{"CustomerAddress1", &R::f_customerAddress1},
    C{"CustomerAddress2", &R::f_customerAddress2},
    C{"CustomerAddress3", &R::f_customerAddress3},
    C{"CustomerCity", &R::f_customerCity},
    C{"CustomerZipCode", &R::f_customerZipCode},
    C{"CustomerState", &R::f_customerState},
    C{"CustomerCountry", &R::f_customerCountry},
    C{"CustomerEmail", &R::f_customerEmail},
    C{"CustomerPhone", &R::f_customerPhone},
    C{"AgentName", &R::f_AgentName},
    C{"OrderRef", &R::f_OrderRef},
    C{"OrderState", &R::f_OrderState},
    C{"OrderComment", &R::f_OrderComment},
    C{"BoatName", &R::f_nomBateau},
    C{"BoatType", &R::f_type},
    C{"RigType", &R::f_greement},
    C{"MeasurementRules", &R::f_jauge},
    C{"MastBendUnloadedMaxValue", &R::f_mast_CintreMaxUnloadedMast},
    C{"MastBendUnloadedMaxPosition", &R::f_mast_CintreMaxPosUnloadedMast},
    C{"MastBendLoadedMaxValue", &R::f_mast_CintreMaxLoadedMast},
    C{"MastBendLoadedMaxPosition", &R::f_mast_CintreMaxPosLoadedMast},
    C{"MastStiffness", &R::f_mast_MastStiffness},
    C{"MastBend", &R::f_mast_MastBend},
    C{"SpreadersNumber", &R::f_mast_NbBdf},
    C{"SpreadersType", &R::f_mast_TypeBdf},
    C{"ChainPlatesDistance", &R::f_ChainPlatesDistance},
    C{"ChainPlatesPosVsBackMast", &R::f_ChainPlatesPosVsBackMast},
    C{"Runner", &R::f_bastaques},
    C{"JumperStay", &R::f_guignol},
    C{"BoatMeasurement_I", &R::f_I},
    C{"BoatMeasurement_J", &R::f_J},
    C{"BoatMeasurement_P", &R::f_P},
    C{"BoatMeasurement_E", &R::f_E},
    C{"BoatMeasurement_I1", &R::f_I1},
    C{"BoatMeasurement_J1", &R::f_J1},
    C{"BoatMeasurement_I2", &R::f_I2},
    C{"BoatMeasurement_J2", &R::f_J2},
    C{"BoatMeasurement_BAS", &R::f_BAS},
    C{"BoatMeasurement_MastRake", &R::f_MastRake},
    C{"BoatMeasurement_MastSection", &R::f_MastWidth},
    C{"Spreader1_Height", &R::f_Spreader1height},
    C{"Spreader2_Height", &R::f_Spreader2height},
    C{"Spreader3_Height", &R::f_Spreader3height},
    C{"Spreader4_Height", &R::f_Spreader4height},
    C{"Spreader5_Height", &R::f_Spreader5height},
    C{"Spreader6_Height", &R::f_Spreader6height},
    C{"Spreader1_Length", &R::f_Spreader1Length},
    C{"Spreader2_Length", &R::f_Spreader2Length},
    C{"Spreader3_Length", &R::f_Spreader3Length},
    C{"Spreader4_Length", &R::f_Spreader4Length},
    C{"Spreader5_Length", &R::f_Spreader5Length},
    C{"Spreader6_Length", &R::f_Spreader6Length},
    C{"Comment", &R::f_COMMENT},
    C{"ModeIJPE", &R::f_ModeIJPE},
};

// The rig numbers two records of the same boat hold exactly.
constexpr float R::* kReelsBateau[] = {
    &R::f_mast_CintreMaxUnloadedMast, &R::f_mast_CintreMaxPosUnloadedMast, &R::f_mast_CintreMaxLoadedMast,
    &R::f_mast_CintreMaxPosLoadedMast, &R::f_ChainPlatesDistance, &R::f_ChainPlatesPosVsBackMast,
    &R::f_etai_CintreMax, &R::f_etai_CintreMaxPos, &R::f_I, &R::f_J, &R::f_P, &R::f_E, &R::f_LP, &R::f_I1,
    &R::f_J1, &R::f_LP1, &R::f_I2, &R::f_J2, &R::f_BAS, &R::f_MastRake, &R::f_MastWidth,
    &R::f_Spreader1height, &R::f_Spreader2height, &R::f_Spreader3height, &R::f_Spreader4height,
    &R::f_Spreader5height, &R::f_Spreader6height, &R::f_Spreader1Length, &R::f_Spreader2Length,
    &R::f_Spreader3Length, &R::f_Spreader4Length, &R::f_Spreader5Length, &R::f_Spreader6Length,
};

// The customer and order texts are left out, so two orders for one boat can still compare as
// identical. The free comment is included and does count.
constexpr std::string R::* kTextesBateau[] = {
    &R::f_nomBateau, &R::f_type, &R::f_greement, &R::f_COMMENT, &R::f_mast_MastStiffness, &R::f_mast_MastBend,
    &R::f_mast_TypeBdf, &R::f_bastaques, &R::f_guignol, &R::f_etai_Description, &R::f_jauge,
};

}  // namespace

t_BoatGenRJ::t_BoatGenRJ() {
  f_typeVoile = "Boat";
  // Fills in the starting values, including today's date, so a new record does not start empty.
  raz();
}

void t_BoatGenRJ::raz() {
  t_BoatGenRJ& r = *this;
  // Walking the key table means a field added to kCles is reset without further code; a field
  // outside it needs its own line below.
  for (const C& c : kCles) {
    if (auto t = std::get_if<std::string R::*>(&c.membre)) (r.**t).clear();
    else if (auto f = std::get_if<float R::*>(&c.membre)) r.**f = 0;
    else r.*std::get<std::int32_t R::*>(c.membre) = 0;
  }
  f_RequiredDeliveryDate = dateDuJour();
  // These two must follow the loop, which sets them to 0 along with the other integers.
  f_ISBOATMEASUREMENT = 1;
  f_ModeIJPE = -1;
}

void t_BoatGenRJ::LoadFromNodeXML(const pugi::xml_node& p_Node) {
  // Keys absent from the document keep the record's present values, because the copy starts from
  // them.
  t_BoatGenRJ lu(*this);  // taken over only when every value converted
  float angleBdf = 0;     // degrees; 0 when absent
  parcourirInfosRJ(p_Node, [&](std::string_view nom, std::string_view data) {
    // Names that match no key, the date or the angle are passed over silently; they are not kept
    // as sail-specification values, so saving the record drops them.
    if (const C* c = trouverChampRJ<R>(kCles, nom))
      affecterChampRJ(lu, *c, data);
    else if (nom == kCleDate)
      lu.f_RequiredDeliveryDate = chaineVersDate(data);
    else if (nom == kCleAngleBdf)
      angleBdf = reelDepuisTexteRJ(data);
  });
  // Older documents give the spreader angle instead of the chain plates.
  if (lu.f_ChainPlatesDistance < 0.001f && angleBdf > 0 && lu.f_mast_NbBdf > 0 && lu.f_Spreader1Length > 0) {
    // Done after all the elements are read, because the angle, the spreader length and the mast
    // width may come in any order. A chain plate distance of 0.001 or more takes precedence over
    // the angle, and at least one spreader with a length is needed.
    const double theta = angleBdf * kPiDouble / 180;
    // The plates are taken to stand as wide as the first spreader's tips, hence twice its sideways
    // reach. A length of 1 at 30 degrees gives 1.732.
    lu.f_ChainPlatesDistance = static_cast<float>(2.0 * lu.f_Spreader1Length * std::cos(theta));
    // The sweep is measured from the mast's centre, so half the mast width is taken off to count
    // from its back face. With length 1, 30 degrees and a mast 0.2 wide, that is 0.5 - 0.1 = 0.4.
    // A position read from the document is replaced too, which keeps it consistent with the
    // distance.
    lu.f_ChainPlatesPosVsBackMast =
        static_cast<float>(lu.f_Spreader1Length * std::sin(theta) - lu.f_MastWidth / 2.0);
  }
  *this = std::move(lu);
}

void t_BoatGenRJ::SaveToNodeXML(pugi::xml_node p_Node) const {
  ecrireInfosRJ<R>(*this, p_Node, kCles);
  // Added after ecrireInfosRJ, which empties the node first and would remove it.
  AddInfoNode(p_Node, kCleDate, dateVersChaine(f_RequiredDeliveryDate));
}

void t_BoatGenRJ::SaveInfoComplementaires(std::vector<std::string>& p_dest) const {
  // The list is replaced, unlike in FillListeExcelVarsPriseCotes, which adds to what is there.
  p_dest.clear();
  p_dest.push_back("Commentaire : " + f_COMMENT);
}

void t_BoatGenRJ::FillListeExcelVarsPriseCotes(std::vector<std::string>& p_stringList) const {
  // The names are gathered in a local list because p_stringList may already hold entries, and
  // kIndexVarDate counts from the start of this record's own names.
  std::vector<std::string> noms;
  nomsVariablesRJ<R>(kVariables, noms);
  noms.insert(noms.begin() + kIndexVarDate, kCleDate);
  p_stringList.insert(p_stringList.end(), noms.begin(), noms.end());
}

t_valeurVarRJ t_BoatGenRJ::GetExcelVarsPriseCotesValue(int p_indexVar) const {
  if (p_indexVar == kIndexVarDate) return dateVersChaine(f_RequiredDeliveryDate);
  // Past the date the index is one ahead of the table: 13 gives OrderComment, 14 the date, and 15
  // becomes 14, BoatName. This must match the order of FillListeExcelVarsPriseCotes. A negative
  // index or one past the end gives an empty text.
  return valeurVariableRJ<R>(*this, kVariables, p_indexVar > kIndexVarDate ? p_indexVar - 1 : p_indexVar);
}

// Stops at the first difference. A rig field added to the class has to be added to one of the two
// lists or to the last line, or a change in it goes unnoticed.
bool t_BoatGenRJ::isIdentique(const t_BoatGenRJ& p_PCBoat) const {
  for (auto t : kTextesBateau)
    if (this->*t != p_PCBoat.*t) return false;
  // The comparison is exact, with no tolerance, so a difference in the last digit makes two boats
  // differ. A NaN is unequal even to itself.
  for (auto f : kReelsBateau)
    if (this->*f != p_PCBoat.*f) return false;
  // The integers have no list of their own. The spreader count matters even when the heights and
  // lengths agree.
  return f_mast_NbBdf == p_PCBoat.f_mast_NbBdf && f_ModeIJPE == p_PCBoat.f_ModeIJPE;
}
