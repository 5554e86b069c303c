#pragma once
// The maker of the sail's parts that the sail file keeps in blocks: cutting
// plans (with real zone trees), the material groups and the properties
// record.

#include "surface/ports/InterfaceBlocsVoile.h"

class t_blocsVoileSk final : public t_interfaceBlocsVoile {
 public:
  std::unique_ptr<t_partieVoile> creerPlanDeCoupe(t_interfaceVoile* p_parent, int p_type) override;
  std::unique_ptr<t_partieVoile> LoadPlanDeCoupe(t_interfaceVoile* p_parent, int p_type, std::istream& p_stream,
                                                 const t_chaine8& p_version) override;
  std::unique_ptr<t_partieVoile> creerListeGroupTissu() override;
  std::unique_ptr<t_partieVoile> LoadListeGroupTissu(std::istream& p_stream, const t_chaine8& p_version) override;
  std::unique_ptr<t_partieVoile> creerProprietesVoile() override;
  std::unique_ptr<t_partieVoile> LoadPropFromStream(std::istream& p_stream, const t_chaine8& p_version) override;
};
