#pragma once
// A configurator model for the configurator file's tests: two sail types,
// every field of the first away from its default, the second's flags apart.

#include "sail/configurator/UnitAgentConfiguratorModel.h"

#include <memory>
#include <string>

namespace configurateur_essai {

inline TBitmap32 motif(int w, int h, int graine) {
  TBitmap32 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.setPixel(x, y, Color32(graine + 40 * x, 7 * y + graine, (x * y + graine) % 256));
  return b;
}

// Two sail types; every field away from its default.
inline void remplir(t_ListeSailSpec& m) {
  m.f_VersionSailSpec = "v2 Brise";
  auto* opts = m.f_ListeSailSpecListeOptions.Add(std::make_unique<t_SailSpecListeOptions>());
  opts->f_Name = "Cloths";
  opts->f_options = {"Dacron", "Mylar"};
  m.f_LogoFilename = "logo.bmp";
  m.f_Logo = motif(4, 3, 1);
  m.f_AllowLogoChange = false;
  m.f_BackGroundPictureFilename = "fond.bmp";
  m.f_BackGroundPicture = motif(2, 5, 9);

  auto* s = m.Add(std::make_unique<t_SailSpec>());
  s->f_TypeVoile = "Génois";
  s->f_displayMeasurementRules = true;
  s->f_EnableMaterialSelection = true;
  auto* page = s->f_listePages.Add(std::make_unique<t_sailSpecPage>());
  page->f_Title = "Shape";
  auto* cat = s->f_listeCategories.Add(std::make_unique<t_sailSpecCategory>());
  cat->f_Title = "Cloth";
  cat->f_Page = page;
  s->f_listeCategories.Add(std::make_unique<t_sailSpecCategory>())->f_Title = "Loose";
  auto* p = s->f_listeParams.Add(std::make_unique<t_SailSpecParam>());
  p->f_Name = "Material";
  p->f_Title = "Material of the sail";
  p->f_TypeParam = 2;
  p->f_RequiredValue = true;
  p->f_Options = {"Dacron", "Mylar"};
  p->f_AssociatedVariable = "MAT";
  p->f_TypeMesureVariable = TM_TEXT;
  p->f_UnitMesureVariable = TU_NOUNIT;
  p->f_Category = cat;
  p->f_Condition = "Cut = Radial";
  p->f_HintText = "Choose";
  p->f_HintImageFilename = "mat.bmp";
  p->f_HintImage = motif(3, 3, 20);
  auto* q = s->f_listeParams.Add(std::make_unique<t_SailSpecParam>());
  q->f_Name = "Cut";
  q->f_Options = {"Radial", "Cross"};
  q->f_HintImageFilename = "MAT.bmp";  // differs in case only: both stored, the first's picture
  auto* r = s->f_listeSailElemLoadingRule.Add(std::make_unique<t_SailElemLoadingRule>());
  r->f_typeImport = 5;
  r->f_listeSailSpecAssociated.Add(q);
  r->f_listeSailSpecAssociated.Add(p);
  s->UpdateFileList();
  r->f_listeFiles = {"rd.sail", "rm.sail", "cd.sail", "cm.sail"};
  auto* c = s->f_ListeSailSpecExcelExport.Add(std::make_unique<t_SailSpecExcelExport>());
  c->f_ConfigName = "Offshore";
  c->f_ExcelModelFileName = "model.xlsx";
  c->f_ExcelModelMemoryStream = std::string("PK\x03\x04\0\xff binary", 14);
  c->f_listeExcelVarNames = {"Material", "Cut"};
  c->f_listeExcelVarCells = {"B2", "B3"};
  c->f_BoatConfigToInclude = "Cruiser";

  // The second's two flags differ: traded on file, they would show.
  auto* grand = m.Add(std::make_unique<t_SailSpec>());
  grand->f_TypeVoile = "Main";
  grand->f_displayMeasurementRules = true;
}

}  // namespace configurateur_essai
