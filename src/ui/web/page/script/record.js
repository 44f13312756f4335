// The page's reader of the records the module hands over, with the layouts that the build made
// from their C++ definitions (records.js, made by make-records.mjs beside the module).
import { recordReader } from './record-reader.js';
import { RECORDS } from './records.js';

export const readRecord = recordReader(RECORDS);
