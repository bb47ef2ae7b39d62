// Where the tests find the checkout (its data and fixtures) and the game the build makes. Every test
// unit sees these through this header, forced in by the build; the paths themselves live in one small
// unit the build writes, so that the other units compile alike in every clone and ccache serves them.
#pragma once

extern const char* const vyrn_source_dir;
extern const char* const vyrn_fixtures_dir;
extern const char* const vyrn_game_data_dir;
extern const char* const vyrn_game_exe;
