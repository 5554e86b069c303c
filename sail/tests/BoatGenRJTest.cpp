/*
 * Checks the boat record t_BoatGenRJ from outside: the text document it writes and reads, the
 * chain plate values worked out while reading, the comparison of two boats, the defaults and the
 * reset, and the list of spreadsheet variables. The tests build their own records and share no
 * state; apart from the chain plate test they use bateauComplet, whose values differ from field to
 * field so that two fields mixed up would show. Small inputs come from document, and nomsDesInfos
 * pulls the names out of an output so that their order can be compared. Since isIdentique leaves
 * out customer, order and delivery data, those are checked through the text or one by one.
 */
#include "platform/system/AbstractError.h"
#include "sail/orders/UnitBoatRJ.h"
#include "geometry/vectors/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Unit_BoatGenRJTest {

using Textes = std::vector<std::string>;

// A document with the given "info" elements.
std::string document(const std::vector<std::pair<std::string, std::string>>& p_infos) {
  std::string t = "<?xml version=\"1.0\"?>\n<QXViewerProject>\n";
  for (const auto& [nom, data] : p_infos) t += "  <info name=\"" + nom + "\" data=\"" + data + "\" />\n";
  return t + "</QXViewerProject>\n";
}

Textes nomsDesInfos(const std::string& p_document) {
  Textes noms;
  std::size_t i = 0;
  // Each match moves i six characters on, past name=" itself, so the next search starts inside the
  // value and the loop advances every time. A name is cut at the next quote.
  while ((i = p_document.find("name=\"", i)) != std::string::npos) {
    i += 6;
    noms.push_back(p_document.substr(i, p_document.find('"', i) - i));
  }
  return noms;
}

// A record with every field set to a value of its own.
t_BoatGenRJ bateauComplet() {
  t_BoatGenRJ b;
  // The angle brackets, ampersand and quotes have to be escaped in an attribute, so this value
  // tests both the escaping and its undoing. The accent in Finistère does the same for text beyond
  // ASCII.
  b.f_customerName = "Ann <Lee> & \"co\"";
  b.f_customerAddress1 = "1 Quay";
  b.f_customerAddress2 = "Dock 2";
  b.f_customerAddress3 = "Bay";
  b.f_customerCity = "Brest";
  b.f_customerZipCode = "29200";
  b.f_customerState = "Finistère";
  b.f_customerCountry = "France";
  b.f_customerEmail = "ann@example.org";
  b.f_customerPhone = "+33 2 00";
  b.f_AgentName = "Bob";
  b.f_OrderRef = "O-17";
  b.f_OrderState = "Open";
  b.f_OrderComment = "rush";
  b.f_RequiredDeliveryDate = chaineVersDate("05/03/2027");
  b.f_nomBateau = "Aile";
  b.f_type = "J/80";
  b.f_greement = "Fractional";
  b.f_mast_MastStiffness = "Stiff";
  b.f_mast_MastBend = "Bent";
  b.f_mast_MastStep = "Keel";
  b.f_mast_NbBdf = 2;
  b.f_mast_TypeBdf = "Swept";
  b.f_bastaques = "Yes";
  b.f_guignol = "No";
  b.f_etai_Description = "Rod";
  b.f_jauge = "ORC";
  b.f_COMMENT = "second-hand";
  // A new record holds 1 here and -1 in f_ModeIJPE, so 0 and 3 show that the values were really
  // read and not left at their defaults.
  b.f_ISBOATMEASUREMENT = 0;
  b.f_ModeIJPE = 3;
  float x = 0.1f;
  for (float t_BoatGenRJ::*f :
       {&t_BoatGenRJ::f_mast_CintreMaxUnloadedMast, &t_BoatGenRJ::f_mast_CintreMaxPosUnloadedMast,
        &t_BoatGenRJ::f_mast_CintreMaxLoadedMast, &t_BoatGenRJ::f_mast_CintreMaxPosLoadedMast,
        &t_BoatGenRJ::f_ChainPlatesDistance, &t_BoatGenRJ::f_ChainPlatesPosVsBackMast, &t_BoatGenRJ::f_etai_CintreMax,
        &t_BoatGenRJ::f_etai_CintreMaxPos, &t_BoatGenRJ::f_I, &t_BoatGenRJ::f_J, &t_BoatGenRJ::f_P,
        &t_BoatGenRJ::f_E, &t_BoatGenRJ::f_LP, &t_BoatGenRJ::f_I1, &t_BoatGenRJ::f_J1, &t_BoatGenRJ::f_LP1,
        &t_BoatGenRJ::f_I2, &t_BoatGenRJ::f_J2, &t_BoatGenRJ::f_BAS, &t_BoatGenRJ::f_MastRake,
        &t_BoatGenRJ::f_MastWidth, &t_BoatGenRJ::f_Spreader1height, &t_BoatGenRJ::f_Spreader2height,
        &t_BoatGenRJ::f_Spreader3height, &t_BoatGenRJ::f_Spreader4height, &t_BoatGenRJ::f_Spreader5height,
        &t_BoatGenRJ::f_Spreader6height, &t_BoatGenRJ::f_Spreader1Length, &t_BoatGenRJ::f_Spreader2Length,
        &t_BoatGenRJ::f_Spreader3Length, &t_BoatGenRJ::f_Spreader4Length, &t_BoatGenRJ::f_Spreader5Length,
        &t_BoatGenRJ::f_Spreader6Length}) {
    // The 33 floats grow at each step: 0.1, 0.47, 1.099 and so on, so no two are equal. The last,
    // f_Spreader6Length, is about 12.5 million, still under 2^24, where adding 1 changes a float;
    // the comparison test relies on that, so take care when lengthening the list or raising the
    // factor.
    b.*f = x;
    x = x * 1.7f + 0.3f;
  }
  return b;
}

// Writes the full record, checks the order of the names, reads the text into a new record and
// compares. It then tries unknown names and a document that must be refused.
TEST(BoatGenRJ, DocumentInWriterOrderRoundTrips) {
  const t_BoatGenRJ b = bateauComplet();
  const std::string texte = b.texteDocument();
  Textes attendu = {"ISBOATMEASUREMENT", "COMMENT", "NOMBATEAU", "TYPEBATEAU", "GREEMENT",
                    "MASTCINTREMAXUNLOADEDMAST", "MASTCINTREMAXPOSUNLOADEDMAST", "MASTCINTREMAXLOADEDMAST",
                    "MASTCINTREMAXPOSLOADEDMAST", "MASTSTIFFNESS", "MASTBEND", "MASTSTEP", "MASTNBBDF",
                    "MASTTYPEBDF", "CHAINPLATESDISTANCE", "CHAINPLATESPOSVSBACKMAST", "BASTAQUES", "GUIGNOL",
                    "ETAICINTREMAX", "ETAICINTREMAXPOS", "ETAIDESCRIPTION", "JAUGE", "I", "J", "P", "E", "LP", "I1",
                    "J1", "LP1", "I2", "J2", "BAS", "MASTRAKE", "MASTWIDTH"};
  for (int i = 1; i <= 6; ++i) attendu.push_back("Spreader" + std::to_string(i) + "height");
  for (int i = 1; i <= 6; ++i) attendu.push_back("Spreader" + std::to_string(i) + "Length");
  for (const char* n : {"ModeIJPE", "CustomerName", "CustomerAddress1", "CustomerAddress2", "CustomerAddress3",
                        "CustomerCity", "CustomerZipCode", "CustomerState", "CustomerCountry", "CustomerEmail",
                        "CustomerPhone", "AgentName", "OrderRef", "OrderState", "OrderComment",
                        "RequiredDeliveryDate"})
    attendu.emplace_back(n);
  EXPECT_EQ(nomsDesInfos(texte), attendu);
  EXPECT_NE(texte.find("name=\"RequiredDeliveryDate\" data=\"05/03/2027\""), std::string::npos);

  t_BoatGenRJ lu;
  ASSERT_TRUE(lu.LoadFromTexte(texte).ok);
  // An exact comparison of the floats, so the text must carry enough digits to give back the same
  // value, even for sums such as 0.1f * 1.7f + 0.3f.
  EXPECT_TRUE(lu.isIdentique(b));
  EXPECT_EQ(lu.texteDocument(), texte);  // customer, order and date fields too
  EXPECT_EQ(lu.f_RequiredDeliveryDate, b.f_RequiredDeliveryDate);
  EXPECT_EQ(lu.f_customerState, b.f_customerState);
  EXPECT_EQ(lu.f_ISBOATMEASUREMENT, 0);

  // Names that are not the record's are ignored, specification values too.
  t_BoatGenRJ autre;
  ASSERT_TRUE(autre.LoadFromTexte(document({{"UNKNOWN", "x"}, {"SailSpecValue_0_Cloth", "Mylar"}, {"I", "12.5"}})).ok);
  EXPECT_TRUE(autre.SailSpecValues().empty());
  EXPECT_EQ(autre.f_I, 12.5f);

  // A delivery date that is no date refuses the document whole.
  t_BoatGenRJ garde = bateauComplet();
  const auto r = garde.LoadFromTexte(document({{"NOMBATEAU", "Other"}, {"RequiredDeliveryDate", "2027-03-05"}}));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.position, 4);
  EXPECT_EQ(garde.f_nomBateau, "Aile");
}

// With spreaders and an angle but no stored distance, reading derives both values from the first
// spreader. For 20 degrees, length 1.5 and mast width 0.2, the distance is 2 * 1.5 * cos(20°),
// about 2.819, and the position is 1.5 * sin(20°) less half the width, about 0.413.
TEST(BoatGenRJ, ChainPlatesFromTheFirstSpreaders) {
  struct Cas {
    const char* angle;
    const char* nb;
    const char* distance;  // null: not in the document
    float distanceAttendue, positionAttendue;
  };
  const double t = 20 * kPiDouble / 180;
  // A zero angle or a spreader count of zero must leave both values at 0. The formula itself would
  // give 3 and -0.1 at angle 0, so these cases prove that it is not applied.
  const Cas cas[] = {
      {"20", "2", nullptr, static_cast<float>(3 * std::cos(t)), static_cast<float>(1.5 * std::sin(t) - 0.1)},
      {"20", "2", "0.5", 0.5f, 0.7f},  // a stored distance wins
      {"0", "2", nullptr, 0, 0},
      {"20", "0", nullptr, 0, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(std::string(c.angle) + " " + c.nb);
    std::vector<std::pair<std::string, std::string>> infos = {
        {"MASTNBBDF", c.nb}, {"Spreader1Length", "1.5"}, {"MASTWIDTH", "0.2"}, {"MASTBDFANGLE", c.angle}};
    // Distance and position are stored together, so the second case checks that neither is
    // overwritten by the derived one.
    if (c.distance) {
      infos.emplace_back("CHAINPLATESDISTANCE", c.distance);
      infos.emplace_back("CHAINPLATESPOSVSBACKMAST", "0.7");
    }
    t_BoatGenRJ b;
    ASSERT_TRUE(b.LoadFromTexte(document(infos)).ok);
    EXPECT_NEAR(b.f_ChainPlatesDistance, c.distanceAttendue, 1e-6);
    EXPECT_NEAR(b.f_ChainPlatesPosVsBackMast, c.positionAttendue, 1e-6);
    // The angle is only read: it is not written back.
    EXPECT_EQ(b.texteDocument().find("MASTBDFANGLE"), std::string::npos);
  }
}

TEST(BoatGenRJ, SameBoatIgnoresCustomerOrderAndDelivery) {
  const t_BoatGenRJ a = bateauComplet();
  t_BoatGenRJ b = a;
  b.f_customerName = "Someone else";
  b.f_OrderRef = "O-99";
  b.f_AgentName = "Eve";
  b.f_RequiredDeliveryDate += 30;
  // The mast step and the measurement flag are left out of the comparison too, although they are
  // not customer or order data.
  b.f_mast_MastStep = "Deck";
  b.f_ISBOATMEASUREMENT = 1;
  EXPECT_TRUE(a.isIdentique(b));

  // Each function changes one field on a fresh copy, so a field dropped from isIdentique fails
  // under its own index.
  const std::vector<std::function<void(t_BoatGenRJ&)>> differences = {
      [](t_BoatGenRJ& r) { r.f_nomBateau = "AILE"; },  // letter case counts
      [](t_BoatGenRJ& r) { r.f_COMMENT += " "; },
      [](t_BoatGenRJ& r) { r.f_jauge = "IRC"; },
      [](t_BoatGenRJ& r) { r.f_mast_NbBdf = 3; },
      [](t_BoatGenRJ& r) { r.f_ModeIJPE = 0; },
      [](t_BoatGenRJ& r) { r.f_I = std::nextafter(r.f_I, 100.0f); },  // exactly, not within a tolerance
      [](t_BoatGenRJ& r) { r.f_Spreader6Length += 1; },
      [](t_BoatGenRJ& r) { r.f_etai_CintreMaxPos += 1; },
  };
  for (std::size_t i = 0; i < differences.size(); ++i) {
    t_BoatGenRJ c = a;
    differences[i](c);
    // Asked both ways round, since the answer must not depend on which record is compared with
    // which.
    EXPECT_FALSE(a.isIdentique(c)) << i;
    EXPECT_FALSE(c.isIdentique(a)) << i;
  }
}

TEST(BoatGenRJ, NewRecordAndTheBaseInterface) {
  const t_BoatGenRJ neuf;
  EXPECT_EQ(neuf.f_ModeIJPE, -1);
  EXPECT_EQ(neuf.f_RequiredDeliveryDate, dateDuJour());
  EXPECT_EQ(neuf.f_ISBOATMEASUREMENT, 1);
  EXPECT_NE(neuf.texteDocument().find("name=\"ModeIJPE\" data=\"-1\""), std::string::npos);
  EXPECT_EQ(neuf.typeVoile(), "Boat");
  EXPECT_EQ(neuf.StrTypePC(), "Boat");
  EXPECT_TRUE(neuf.IsBoatMeasurement());

  std::unique_ptr<t_PriseCotesRJ> r = std::make_unique<t_BoatGenRJ>(bateauComplet());
  // The old line must be gone after SaveInfoComplementaires below: it replaces the list instead of
  // adding to it.
  std::vector<std::string> lignes{"old"};
  EXPECT_THROW(r->SaveToDES("x", lignes), EAbstractError);
  EXPECT_THROW((void)r->getSailEdgesMeasurements(), EAbstractError);
  std::string erreurs;
  EXPECT_TRUE(r->IsValid(erreurs));
  EXPECT_TRUE(erreurs.empty());
  r->SaveInfoComplementaires(lignes);
  EXPECT_EQ(lignes, Textes{"Commentaire : second-hand"});
  // The reset is reachable through the base.
  r->raz();
  EXPECT_TRUE(static_cast<t_BoatGenRJ&>(*r).isIdentique(neuf));
  // The comparison above does not look at the customer, so the reset of that part needs a check of
  // its own.
  EXPECT_TRUE(static_cast<t_BoatGenRJ&>(*r).f_customerName.empty());
  EXPECT_EQ(r->create()->StrTypePC(), "Boat");
  // The class name is given in lower case: the lookup must not depend on its capitals.
  EXPECT_EQ(CreerPriseCotesRJ("t_boatgenrj")->StrTypePC(), "Boat");
}

// Names and values are reached by the same index, so their order is a contract: a name inserted in
// the middle shifts every value after it.
TEST(BoatGenRJ, SpreadsheetVariables) {
  const t_BoatGenRJ b = bateauComplet();
  Textes noms;
  b.FillListeExcelVarsPriseCotes(noms);
  Textes attendu = {"CustomerName", "CustomerAddress1", "CustomerAddress2", "CustomerAddress3", "CustomerCity",
                    "CustomerZipCode", "CustomerState", "CustomerCountry", "CustomerEmail", "CustomerPhone",
                    "AgentName", "OrderRef", "OrderState", "OrderComment", "RequiredDeliveryDate", "BoatName",
                    "BoatType", "RigType", "MeasurementRules", "MastBendUnloadedMaxValue",
                    "MastBendUnloadedMaxPosition", "MastBendLoadedMaxValue", "MastBendLoadedMaxPosition",
                    "MastStiffness", "MastBend", "SpreadersNumber", "SpreadersType", "ChainPlatesDistance",
                    "ChainPlatesPosVsBackMast", "Runner", "JumperStay", "BoatMeasurement_I", "BoatMeasurement_J",
                    "BoatMeasurement_P", "BoatMeasurement_E", "BoatMeasurement_I1", "BoatMeasurement_J1",
                    "BoatMeasurement_I2", "BoatMeasurement_J2", "BoatMeasurement_BAS", "BoatMeasurement_MastRake",
                    "BoatMeasurement_MastSection"};
  for (int i = 1; i <= 6; ++i) attendu.push_back("Spreader" + std::to_string(i) + "_Height");
  for (int i = 1; i <= 6; ++i) attendu.push_back("Spreader" + std::to_string(i) + "_Length");
  attendu.insert(attendu.end(), {"Comment", "ModeIJPE"});
  ASSERT_EQ(attendu.size(), 56u);
  EXPECT_EQ(noms, attendu);
  EXPECT_EQ(b.GetExcelVarsPriseCotesNb(), 56);
  EXPECT_EQ(b.GetExcelVarsPriseCotesValue(0), t_valeurVarRJ(b.f_customerName));
  // Fifteen customer and order names come first, which puts the delivery date at 14, as
  // day/month/year text, and the boat name at 15.
  EXPECT_EQ(b.GetExcelVarsPriseCotesValue(14), t_valeurVarRJ(std::string("05/03/2027")));
  EXPECT_EQ(b.GetExcelVarsPriseCotesValue(15), t_valeurVarRJ(b.f_nomBateau));
  EXPECT_EQ(b.GetExcelVarsPriseCotesValue(25), t_valeurVarRJ(std::int32_t{2}));
  EXPECT_EQ(b.GetExcelVarsPriseCotesValue(31), t_valeurVarRJ(b.f_I));
  // BoatMeasurement_MastSection, the last name before the twelve spreader entries, gives
  // f_MastWidth in spite of its different name.
  EXPECT_EQ(b.GetExcelVarsPriseCotesValue(41), t_valeurVarRJ(b.f_MastWidth));
  EXPECT_EQ(b.GetExcelVarsPriseCotesValue(55), t_valeurVarRJ(std::int32_t{3}));
  // The valid indices are 0 to 55; one past the end and a negative one both give an empty text
  // instead of failing.
  EXPECT_EQ(b.GetExcelVarsPriseCotesValue(56), t_valeurVarRJ(std::string()));
  EXPECT_EQ(b.GetExcelVarsPriseCotesValue(-1), t_valeurVarRJ(std::string()));
}

}  // namespace Unit_BoatGenRJTest
