#pragma once

#include <irrlicht.h>

#include <set>
#include <string>

namespace qsdoc
{

//! Receives the engine's log while models load: a texture the loader could not open is
//! warned about on standard error, once per name; other warnings stay quiet, errors pass.
class CMissingTextureWarnings : public irr::IEventReceiver
{
public:
    bool OnEvent(const irr::SEvent& event) override;

    //! The model whose textures load next, named in the warnings.
    void setModel(const std::string& model) { Model = model; }
    //! While quiet nothing is warned about (a trial load).
    void setQuiet(bool quiet) { Quiet = quiet; }

private:
    std::string Model;
    bool Quiet = false;
    std::set<std::string> Warned;
};

} // namespace qsdoc
