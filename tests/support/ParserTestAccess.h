/*
 * Opens the option parser's internal static steps to the tests through a struct nested in the
 * parser class, which as a member may use the parser's private names. Each function passes its
 * arguments straight on and returns the parser's own result code, so a test sees exactly what the
 * step does. The struct holds no state; what a step changes is in the texts and the engine that
 * the test hands in.
 */
#pragma once

#include <RykDebugDialog/JvdOption_Parser.h>

// Lets the tests call the parser's internal steps.
struct RykDebugDialog::JvdOption_Parser::TestAccess {
    using P = JvdOption_Parser;
    using S = Port::StringBase;

    // The P:: is needed in each of these functions: without it the name would find the forwarding
    // function itself, which would then call itself without end. The texts are taken by reference
    // so that changes the parser makes to them reach the test.
    static PARSER_RETURN get_token(S& text, S& token) { return P::get_token(text, token); }
    static PARSER_RETURN get_tokenpair(S& text, S& name, S& value) { return P::get_tokenpair(text, name, value); }
    static PARSER_RETURN parse_zloptions(S& t, EngineImp& e) { return P::parse_zloptions(t, e); }
    static PARSER_RETURN parse_ppcoptions(S& t, EngineImp& e) { return P::parse_ppcoptions(t, e); }
    static PARSER_RETURN parse_armoptions(S& t, EngineImp& e) { return P::parse_armoptions(t, e); }
    static PARSER_RETURN parse_zdmoptions(S& t, EngineImp& e) { return P::parse_zdmoptions(t, e); }
    static PARSER_RETURN parse_qmtcoptions(S& t, EngineImp& e) { return P::parse_qmtcoptions(t, e); }
    // Unlike its neighbours this step takes a second text, which is also passed by reference.
    static PARSER_RETURN parse_commoptions(S& t, S& o, EngineImp& e) { return P::parse_commoptions(t, o, e); }
    static PARSER_RETURN parse_zlqlkoptions(S& t, EngineImp& e) { return P::parse_zlqlkoptions(t, e); }
    static PARSER_RETURN parse_cable(S& t, EngineImp& e) { return P::parse_cable(t, e); }
    static PARSER_RETURN parse_configdevice(S& t, EngineImp& e) { return P::parse_configdevice(t, e); }
    static PARSER_RETURN parse_debugdevice(S& t, EngineImp& e) { return P::parse_debugdevice(t, e); }
    static PARSER_RETURN parse_zdmbscan(S& t, EngineImp& e) { return P::parse_zdmbscan(t, e); }
    static PARSER_RETURN parse_vpoptions(S& t, EngineImp& e) { return P::parse_vpoptions(t, e); }
    static PARSER_RETURN parse_ppcsim_options(S& t, EngineImp& e) { return P::parse_ppcsim_options(t, e); }
    static PARSER_RETURN parse_modelsim_options(S& t, EngineImp& e) { return P::parse_modelsim_options(t, e); }
    // Works on the engine alone, with no text to read.
    static PARSER_RETURN setcable_frequency(EngineImp& e, int noFrequency) {
        return P::setcable_frequency(e, noFrequency);
    }
    static PARSER_RETURN write_vpoptions(S& c, EngineImp& e) { return P::write_vpoptions(c, e); }
    static PARSER_RETURN write_zloptions(S& c, EngineImp& e) { return P::write_zloptions(c, e); }
    static PARSER_RETURN write_ppcoptions(S& c, EngineImp& e) { return P::write_ppcoptions(c, e); }
    static PARSER_RETURN write_ppcsim_options(S& c, EngineImp& e) { return P::write_ppcsim_options(c, e); }
    static PARSER_RETURN write_commoptions(S& c, EngineImp& e) { return P::write_commoptions(c, e); }
    static PARSER_RETURN write_jtagoptions(S& c, EngineImp& e) { return P::write_jtagoptions(c, e); }
    // Takes the cable option directly instead of an engine, so a test can try a cable without
    // setting up an engine for it.
    static PARSER_RETURN write_tolvan_cableoptions(S& c, CableOption cable) {
        return P::write_tolvan_cableoptions(c, cable);
    }
    static PARSER_RETURN write_debugdeviceoptions(S& c, EngineImp& e) { return P::write_debugdeviceoptions(c, e); }
    static PARSER_RETURN write_zlqlkoptions(S& c, EngineImp& e) { return P::write_zlqlkoptions(c, e); }
};
