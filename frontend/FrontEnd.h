#pragma once
// Hands the game application the front end's makers: the yes/no dialog and the main menu, which its
// constructor builds. Call before the game application is made.
void RegisterFrontEnd();
