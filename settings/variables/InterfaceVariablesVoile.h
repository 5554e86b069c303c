#pragma once
// What the design variables read of the selected sail and of the active
// gauge. settings/ links no design-core folder: the sail and the gauge
// models implement these two interfaces in geometry types only, and the
// application object's selection events hand them over. Any answer may be
// "no value" (nullopt, or null for the shapes), which the variables show as
// the empty text. Pointers handed out stay valid until the sail changes.

#include "geometry/vectors/Kv_decla.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class t_courbe;
class t_polygone_2d;
class t_polygone_3d;
class t_Spline;

// The sail's five cutting plans.
enum class t_planVariables : std::uint8_t { Coupe, Lattes, Patches, Kosmetik, Habillage };

// The seam kinds the variables count; every other kind is Autre.
enum class t_genreCoutureVariables : std::uint8_t { FullBatten, Batten, Slide, Ris, BandeVisu, Autre };
// A set of kinds, one bit per kind.
using t_genresCoutureVariables = std::uint32_t;
constexpr t_genresCoutureVariables bitGenre(t_genreCoutureVariables p_genre) {
  return 1u << static_cast<unsigned>(p_genre);
}

enum class t_coinVariables : std::uint8_t { Tack, Clew, HeadFwd, HeadAft, Head };
// The sail's flat edges, before or after broadseaming.
enum class t_bordAPlatVariables : std::uint8_t { GuindantAvant, GuindantApres, ChuteAvant, ChuteApres, BordureApres };
// The outline edges, in the order of the variables.
enum class t_bordContourVariables : std::uint8_t { Guindant, Corne, Chute, Bordure };

// The fabrication sheet of the sail's properties.
struct t_proprietesVariables {
  std::string orderRef, customer, sail, boat;
  double date = 0;  // days since 30/12/1899, the fraction the time of day
};

struct t_coinsVoileVariables {
  t_vect3 amure, drisse, ecoute, corne;  // tack, head, clew, peak
};

struct t_coutureVariables {
  t_genreCoutureVariables genre = t_genreCoutureVariables::Autre;
  float longueurMesuree = 0;                  // measured batten length
  const t_polygone_3d* polygone = nullptr;    // on the sail surface
};

struct t_groupeTissuVariables {
  std::string nom, tissu, nomCouleur;  // group name, material full name, colour name
};

// A string-sail script with its output values.
struct t_scriptStringSailVariables {
  std::string identificateur, fibre;
  std::int32_t nbPasses = 0;
  std::int32_t fibresParPasse = 0;
  float denierMoyen = 0, longueurPasses = 0, longueurFibres = 0;
};

// A control section: a cubic curve and its heights at luff and leech.
struct t_sectionVariables {
  const t_courbe* courbe = nullptr;
  float hauteurGu = 0, hauteurCh = 0;
};

class t_voileVariables {
 public:
  virtual ~t_voileVariables() = default;

  virtual std::string Filename() = 0;
  virtual t_proprietesVariables Proprietes() = 0;
  // The mould's area without the overlap margins.
  virtual std::optional<float> SuperficieMoule() = 0;
  // The total area of the panel descriptions.
  virtual std::optional<float> SurfacePanneaux() = 0;
  // The flat corner angle, radians.
  virtual std::optional<float> AngleCoin(t_coinVariables p_coin) = 0;
  // The developed seam length of the plan's zone tree, recursive.
  virtual std::optional<float> LongueurTotaleCoutures(t_planVariables p_plan, bool p_seams, bool p_zoneSeams) = 0;
  // The seams of the plan's root zone whose kind is in the set, in seam order.
  virtual int NbCoutures(t_planVariables p_plan, t_genresCoutureVariables p_genres) = 0;
  virtual std::optional<t_coutureVariables> Couture(t_planVariables p_plan, t_genresCoutureVariables p_genres,
                                                    int p_indice) = 0;
  virtual std::optional<t_coinsVoileVariables> Coins() = 0;
  virtual std::optional<std::vector<t_groupeTissuVariables>> GroupesTissu() = 0;
  // Number and area of the panels whose material group is p_nomGroupe
  // (letter case ignored).
  virtual std::optional<std::pair<std::int32_t, float>> NbEtSurfaceTissu(const std::string& p_nomGroupe) = 0;
  // The string-sail scripts of the string-sail plan's tree, layers
  // included, in the tree's search order.
  virtual std::optional<std::int32_t> NbScriptsStringSail() = 0;
  virtual std::optional<t_scriptStringSailVariables> ScriptStringSail(int p_indice) = 0;
  // Lets the string-sail tree compute its scripts' output values.
  virtual void CalculerSortiesStringSail() = 0;
  virtual int NbTranches() = 0;  // broadseam slices
  virtual const t_polygone_2d* BordAPlat(t_bordAPlatVariables p_bord) = 0;
  // Hollow polyline p_tranche along that flat edge.
  virtual const t_polygone_2d* PolyCreux(t_bordAPlatVariables p_bord, int p_tranche) = 0;
  // Broadseam spline p_tranche of the horizontal broadseam plan before
  // broadseaming.
  virtual const t_Spline* SplinePince(int p_tranche) = 0;
  // The roach (p_devers false) or twist curve of an outline edge.
  virtual const t_courbe* CourbeContour(t_bordContourVariables p_bord, bool p_devers) = 0;
  virtual int NbSections() = 0;
  virtual std::optional<t_sectionVariables> Section(int p_indice) = 0;
};

class t_gaugeVariables {
 public:
  virtual ~t_gaugeVariables() = default;
  // The names of the polylines the gauges use.
  virtual std::vector<std::string> NomsPolygones() = 0;
  // The gauge value of that name; nullopt when it cannot be computed.
  virtual std::optional<float> ValeurGauge(const std::string& p_nom) = 0;
};
