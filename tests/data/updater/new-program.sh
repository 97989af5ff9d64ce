#!/bin/sh
# The updated program: says which version started, in the folder it was started in.
echo new > started-program
